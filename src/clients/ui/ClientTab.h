#pragma once

#include "clients/ClientRowMarks.h"

#include <QObject>

#include <functional>
#include <memory>

class QTableView;

namespace helvant {

class AppContext;
class CardNumberDialog;
class ChooseClientDialog;
class ClientDialog;
class DiscountDialog;
class MainWindow;
class Prompt;
class QuickSearchField;
class TableCursorModel;

// The client tab of the main window: the list with its quick search, sorting and expired-pass
// marks, and the buttons and menu items that add, change and delete clients.
class ClientTab : public QObject {
    Q_OBJECT
public:
    ClientTab(AppContext& ctx, MainWindow& window, Prompt& prompt, ClientDialog& clientDialog,
              DiscountDialog& discountDialog, CardNumberDialog& cardDialog, ChooseClientDialog& chooseDialog);

    // "Продажа" and a double click on a client: the Sale screen sets this.
    void setOpenSale(std::function<void()> openSale) { m_openSale = std::move(openSale); }
    // "Абонементы клиента": the client's passes screen sets this.
    void setShowPasses(std::function<void()> showPasses) { m_showPasses = std::move(showPasses); }
    // Marks on the listed clients (their pass has run out): the passes give them.
    void setRowMarks(std::unique_ptr<ClientRowMarks> marks);

    void search(const QString& text);
    // A click on a column title: the list is sorted by that column from then on.
    void sortByColumn(int column);
    // Makes the listed client at the 0-based row the current one of the list.
    void selectRow(int row);
    // Makes the client with this number the current one of the list, clearing a quick search
    // that hides them. False when there is no such client.
    bool showClient(qint64 number);

    void addClient();
    void editClient();
    void deleteClient();
    void assignDiscount();
    void assignCardNumber();
    void openSale();

    // Shows the list again after its filter, sort or records changed, on the current client.
    void refresh();

    QuickSearchField* searchField() const { return m_searchField; }

private:
    void wire();

    AppContext& m_ctx;
    MainWindow& m_window;
    Prompt& m_prompt;
    ClientDialog& m_clientDialog;
    DiscountDialog& m_discountDialog;
    CardNumberDialog& m_cardDialog;
    QTableView* m_grid;
    TableCursorModel* m_model;
    std::unique_ptr<ClientRowMarks> m_marks;
    QuickSearchField* m_searchField = nullptr;
    std::function<void()> m_openSale;
    std::function<void()> m_showPasses;
};

} // namespace helvant
