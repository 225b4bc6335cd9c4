#pragma once

#include "core/ui/ActiveScreenScope.h"
#include "shop/WarehouseFilter.h"

#include <QWidget>

#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace helvant {

class AddGoodsDialog;
class AddGroupDialog;
class AppContext;
class ChangeQuantityDialog;
class Prompt;
class QuickSearchField;
class TableCursorModel;

// The Warehouse screen (TForm16): the shared goods list with its stock, the three filters, and
// the corrections of the selected article — price, barcode, discount, stock — and the deletion
// of articles and empty groups. Not modal.
class WarehouseScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int screenCode = 16;

    WarehouseScreen(AppContext& ctx, Prompt& prompt, QWidget* parent = nullptr);
    ~WarehouseScreen() override;

    // The dialogs, created after this screen.
    void setDialogs(AddGoodsDialog* addGoods, AddGroupDialog* addGroup, ChangeQuantityDialog* changeQuantity);

    // Shows the screen (or brings it to the front).
    void open();
    // A scanned code: an article with this barcode gets the change-quantity dialog, with every
    // article listed; any other code goes into the barcode field, the list left as it is.
    void putScannedCode(const QString& code);

    void chooseStock(int index);
    void chooseGroup(int index);
    void chooseGroupToDelete(int index);
    // The selection panel, from the current article.
    void refreshPanel();
    // The change-quantity dialog for the selected article (menu, double click, Enter).
    void changeQuantity();
    void addGoods();
    void addGroup();

    QTableView* goodsGrid() const { return m_grid; }
    TableCursorModel* goodsModel() const { return m_model; }
    const WarehouseFilter& filter() const { return m_filter; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The scanner's codes come here while the screen is open.
    std::optional<ActiveScreenScope> m_screenClaim;
    QWidget* buildFilters();
    QWidget* buildInfo();
    QWidget* buildBarcode();
    QWidget* buildPrice();
    QWidget* buildDiscount();
    QWidget* buildGroupDeletion();
    QWidget* buildArticleDeletion();
    void buildMenu();
    void buildGrid();
    void onOpen();
    // Puts the filter's choice into the three controls.
    void showFilterChoice();
    // Applies the filter to the shared list and shows it.
    void applyFilter();
    // Shows the shared list as it is now, keeping the current article selected.
    void showList();
    void selectRow(int row);
    void search(const QString& text);
    void priceChanged();
    void changePrice();
    void changeBarcode();
    void switchDiscount();
    void removeArticle();
    void removeGroup();
    void resetGroupDeletion();
    void groupAdded(const QString& group);
    void sortBy(int column);

    AppContext& m_ctx;
    Prompt& m_prompt;
    WarehouseFilter m_filter;
    bool m_showingChoice = false;
    AddGoodsDialog* m_addGoods = nullptr;
    AddGroupDialog* m_addGroup = nullptr;
    ChangeQuantityDialog* m_changeQuantity = nullptr;

    TableCursorModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
    QComboBox* m_stockList = nullptr;
    QComboBox* m_groupList = nullptr;
    QLineEdit* m_search = nullptr;
    QuickSearchField* m_searchField = nullptr;
    QLabel* m_groupLabel = nullptr;
    QLabel* m_pieceLabel = nullptr;
    QLabel* m_addedLabel = nullptr;
    QLineEdit* m_barcode = nullptr;
    QPushButton* m_barcodeButton = nullptr;
    QLineEdit* m_price = nullptr;
    QPushButton* m_priceButton = nullptr;
    QPushButton* m_discountButton = nullptr;
    QComboBox* m_deleteGroupList = nullptr;
    QPushButton* m_deleteGroupButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QAction* m_changeQuantityAction = nullptr;
};

} // namespace helvant
