#pragma once

#include "clients/ClientRowMarks.h"

#include <QDialog>

#include <cstdint>
#include <memory>
#include <optional>

class QLineEdit;
class QPushButton;
class QTableView;

namespace helvant {

class AppContext;
class ClientDialog;
class Prompt;
class QuickSearchField;
class TableCursorModel;

// The choice of a client for another screen (the journal books a client this way). Shows the
// shared client list with the client tab's search; a double click or Enter on a row hands the
// client back.
class ChooseClientDialog : public QDialog {
    Q_OBJECT
public:
    struct Chosen {
        std::int64_t number = 0;
        QString label; // "12. Иванова А. П."
    };

    // columnsFrom: the client tab's grid model, whose columns this grid repeats.
    ChooseClientDialog(AppContext& ctx, Prompt& prompt, ClientDialog& clientDialog,
                       const TableCursorModel& columnsFrom, QWidget* parent = nullptr);

    // Modal, with the caller's caption. The chosen client is also the current one of the list.
    std::optional<Chosen> choose(const QString& caption);

    // Shows the list again after its filter, sort or records changed.
    void refreshGrid();

    // Marks on the listed clients (their pass has run out); without any nothing is marked.
    void setRowMarks(std::unique_ptr<ClientRowMarks> marks);

    QTableView* grid() const { return m_grid; }
    TableCursorModel* model() const { return m_model; }
    QLineEdit* searchField() const { return m_search; }

    // The double click: makes the row current and hands its client back.
    void chooseRow(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Closed, the grid lists nothing until the dialog opens again.
    void hideEvent(QHideEvent* event) override;

signals:
    // The shared list's filter or records changed here; the other grids of the list follow.
    void listChanged();

private:
    void addClient();

    AppContext& m_ctx;
    Prompt& m_prompt;
    ClientDialog& m_clientDialog;
    std::unique_ptr<ClientRowMarks> m_marks;
    QLineEdit* m_search;
    QuickSearchField* m_searchField;
    QPushButton* m_add;
    QTableView* m_grid;
    TableCursorModel* m_model;
    std::optional<Chosen> m_chosen;
};

} // namespace helvant
