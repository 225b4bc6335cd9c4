#pragma once

#include "shop/GoodsReturn.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace helvant {

class AppContext;
class CurrencyLabels;
class Prompt;
class QuickSearchField;
class TableCursorModel;

// The goods return screen (TForm6, "Возврат товара"), opened beside the main window without
// blocking it. Finds a sale by client and/or day, shows its lines and returns part or all of
// one line. The rules are in GoodsReturn; this screen shows them and passes the actions on.
// The client list is the main window's own shared list.
class ReturnScreen : public QDialog {
    Q_OBJECT
public:
    ReturnScreen(AppContext& ctx, Prompt& prompt, CurrencyLabels& currency, QWidget* parent = nullptr);

    // Shows the screen on today's date with the lines of the selected sale; the sales list keeps
    // its filter.
    void showScreen();
    // Everything showScreen() does before the screen is shown.
    void prepare();

    // A search here changes the shared client list: the main window's grid follows through this.
    void setClientListChanged(std::function<void()> changed) { m_clientListChanged = std::move(changed); }

    // The actions of the controls, for the handlers and for tests.
    void search(const QString& text);
    void selectClient(int row);
    void selectSale(int row);
    void selectLine(int row);
    void checkReturn();
    void returnGoods();

    GoodsReturn& logic() { return m_return; }
    QTableView* salesGrid() const { return m_salesGrid; }
    QTableView* linesGrid() const { return m_linesGrid; }
    QTableView* clientGrid() const { return m_clientGrid; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Closed, the grids list nothing until the screen opens again.
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* buildSales();
    QWidget* buildLines();
    QWidget* buildClients();
    QWidget* buildReturnPanel(CurrencyLabels& currency);
    void wire();
    void act(const std::function<void()>& work);
    // Runs the sales list filter with the controls' ticks and date, and shows the result.
    void listSales();
    void showSales();
    void showLines();
    void fillPanel();
    void showClients();
    void showFilterIcon();
    void placeFilterIcon();

    AppContext& m_ctx;
    Prompt& m_prompt;
    GoodsReturn m_return;
    std::function<void()> m_clientListChanged;
    bool m_showing = false; // selection changes made by the screen itself are not actions

    QCheckBox* m_allClients = nullptr;
    QToolButton* m_filterIcon = nullptr;
    QCheckBox* m_byDate = nullptr;
    QDateEdit* m_picker = nullptr;
    QTableView* m_salesGrid = nullptr;
    QTableView* m_linesGrid = nullptr;
    QTableView* m_clientGrid = nullptr;
    TableCursorModel* m_salesModel = nullptr;
    TableCursorModel* m_linesModel = nullptr;
    TableCursorModel* m_clientModel = nullptr;
    QLineEdit* m_search = nullptr;
    QuickSearchField* m_searchField = nullptr;
    QLabel* m_client = nullptr;
    QLabel* m_saleNumber = nullptr;
    QLabel* m_code = nullptr;
    QLabel* m_name = nullptr;
    QLineEdit* m_amount = nullptr;
    QLabel* m_of = nullptr;
    QLabel* m_payout = nullptr;
    QLineEdit* m_reason = nullptr;
    QPushButton* m_returnButton = nullptr;
};

} // namespace helvant
