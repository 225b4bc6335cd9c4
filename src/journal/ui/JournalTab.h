#pragma once

#include "journal/JournalGeneration.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QPoint;
class QTableView;

namespace helvant {

class AppContext;
class JournalUpdateDialog;
class MainWindow;
class Prompt;

// The journal tab of the main window: cell clicks and the context menu, booking a client,
// deleting a booking, a sale from a booking, the next-booking refresh on Timer2 and the check
// of the initialisation that adds the coming days.
class JournalTab : public QObject {
    Q_OBJECT
public:
    JournalTab(AppContext& ctx, MainWindow& window, Prompt& prompt, JournalUpdateDialog& updateDialog);
    ~JournalTab() override;

    // Asks for a client with the given caption; the chosen client's label, or nothing.
    void setChooseClient(std::function<std::optional<QString>(const QString& caption)> choose) {
        m_chooseClient = std::move(choose);
    }
    // Opens the Sale screen for the current client of the client list, for a booking on the bed.
    void setOpenSale(std::function<void(int bookedBed)> openSale);
    // Puts a bed's next-booking text on its panel.
    void setShowNextBooking(std::function<void(int bed, const QString& text)> show) {
        m_showNextBooking = std::move(show);
    }
    // Clears the client list's quick search, so every client is listed.
    void setShowAllClients(std::function<void()> showAll) { m_showAllClients = std::move(showAll); }
    // The client list's current row was moved here; its grid follows.
    void setClientLocated(std::function<void()> located) { m_clientLocated = std::move(located); }

    // A click on a cell of the grid (row and model column, 0-based; column 0 is the slot time).
    void clickCell(int row, int column);
    void doubleClickCell(int row, int column);
    // The right click at a point of the grid's viewport: chooses the bed and the menu items.
    void prepareMenu(const QPoint& pos);
    // "Добавить запись": books a client into the selected free cell.
    void addBooking();
    // "Удалить запись", after the question.
    void deleteBooking();
    // "Продажа": the sale for the client of the selected booking.
    void saleFromBooking();
    // A double click on a bed panel's next-booking line.
    void saleFromNextBookingLine(const QString& line, int bed);

    // Step 16 of the initialisation. Throws the data layer's error for an empty journal or a
    // date that is not a calendar day; nothing is added then.
    void check();
    // One tick of the update window's timer: adds one date, or ends the generation.
    void generationTick();
    bool generating() const { return m_generation != nullptr; }
    // One tick of Timer2.
    void refreshTick();

    const QString& selectedBed() const { return m_selectedBed; }
    const QString& selectedCellText() const { return m_selectedCellText; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void wire();
    int bedOfColumn(int column) const;
    void select(int row, int column);
    void chooseAndBook();
    void openSaleFor(const QString& bookingText, int bed);
    void bookingsChanged();
    void startRefresh();
    void showNextBookings();
    void endGeneration();
    void showPickedDay();

    AppContext& m_ctx;
    MainWindow& m_window;
    Prompt& m_prompt;
    JournalUpdateDialog& m_updateDialog;
    QTableView* m_grid;
    QString m_selectedBed;
    QString m_selectedCellText;
    bool m_quickStart = false;
    std::unique_ptr<JournalGeneration> m_generation;
    std::function<std::optional<QString>(const QString&)> m_chooseClient;
    std::function<void(int)> m_openSale;
    std::function<void(int, const QString&)> m_showNextBooking;
    std::function<void()> m_showAllClients;
    std::function<void()> m_clientLocated;
};

} // namespace helvant
