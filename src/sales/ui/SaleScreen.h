#pragma once

#include "core/SharedTables.h"
#include "core/ui/ActiveScreenScope.h"
#include "passes/PassOffer.h"
#include "sales/SalePosting.h"
#include "sales/SaleState.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;

namespace helvant {

class AppContext;
class CurrencyLabels;
class Prompt;
class QuantityDialog;
class Table;
class TableCursorModel;

// The Sale screen (TForm15): one client's sale of tanning minutes on a bed, shop goods and a
// new pass, with the basket, the totals, the cash and the change. Modal; the rules are in
// SaleState, this screen shows them and forwards the receptionist's actions.
class SaleScreen : public QDialog {
    Q_OBJECT
public:
    static constexpr int screenCode = 15;

    SaleScreen(AppContext& ctx, Prompt& prompt, CurrencyLabels& currency, QWidget* parent = nullptr);
    ~SaleScreen() override;

    // Opens the screen modally for the current client of the shared client list; a sale for a
    // booking starts on the booked bed when it is free.
    void openSale(int bookedBed = 0);
    // Everything openSale does before the screen is shown; false when there is no client or an
    // error was shown.
    bool prepareSale(int bookedBed = 0);

    // A double click on a pass type hands the offer to the issue-pass dialog, which stages the
    // pass and then calls passAdded().
    void setIssuePass(std::function<void(const PassOffer&)> issuePass) { m_issuePass = std::move(issuePass); }
    // Posting the sale; until it is set "Продажа" stays disabled. The screen closes when it
    // returns and stays open when it throws; a posting stopped because another station used the
    // client's pass meanwhile leaves the sale priced anew with the pass as it is now.
    void setPostSale(std::function<PostedSale()> postSale);
    void passAdded();
    // The goods quantity dialog, created after this screen.
    void setQuantityDialog(QuantityDialog* dialog) { m_quantityDialog = dialog; }

    // Adds the current item of the goods list (a double click, or a scanned code).
    void addGoods();
    // Change mode of the quantity dialog for a goods line of the basket (0-based row).
    void changeLine(int row);
    // A scanned code: the goods item with that barcode goes into the basket as a double click
    // would put it, and its group is shown. An unknown code changes nothing.
    void putScannedCode(const QString& code);
    void selectGroup(int row);
    void search(const QString& text);
    // Beds 2 to 16 are offered only up to the number of beds in use.
    void applyBedCount(int bedCount);

    SaleState& state() { return m_state; }
    Table& goods() { return *m_goods; }
    Table& groups() { return *m_groups; }
    Table& passCatalogue() { return *m_catalogue; }
    QTableView* basketGrid() const { return m_basketGrid; }
    QTableView* goodsGrid() const { return m_goodsGrid; }
    QTableView* groupGrid() const { return m_groupGrid; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The scanner's codes come here while the screen is open.
    std::optional<ActiveScreenScope> m_screenClaim;
    void build(CurrencyLabels& currency);
    QWidget* buildClientPanel();
    QWidget* buildBedChoice();
    QWidget* buildPriceBox(CurrencyLabels& currency);
    QWidget* buildSessionBox(CurrencyLabels& currency);
    QWidget* buildBasket(CurrencyLabels& currency);
    QWidget* buildGoods();
    void wire();
    // Shows the state in the controls.
    void render();
    void act(const std::function<void()>& work);
    bool showingPasses() const;
    void showGoodsList();
    void goodsActivated(int row);
    void minutesChanged(const QString& text);
    // "Продажа": posts, tells the number stored when it is not the one the caption forecast,
    // and closes.
    void post();

    AppContext& m_ctx;
    Prompt& m_prompt;
    QuantityDialog* m_quantityDialog = nullptr;
    SaleState m_state;
    std::function<void(const PassOffer&)> m_issuePass;
    std::function<PostedSale()> m_postSale;
    bool m_rendering = false;

    // The shared goods and group lists: the Warehouse screen shows the same ones.
    Table* m_groups;
    Table* m_goods;
    std::unique_ptr<Table> m_catalogue;
    TableCursorModel* m_basketModel = nullptr;
    TableCursorModel* m_groupModel = nullptr;
    TableCursorModel* m_goodsModel = nullptr;
    TableCursorModel* m_catalogueModel = nullptr;
    QString m_group;

    QLabel* m_client = nullptr;
    QLabel* m_personal = nullptr;
    QLabel* m_cumulative = nullptr;
    QLabel* m_passNumber = nullptr;
    QList<QWidget*> m_passMinuteRow;
    QLabel* m_passMinutes = nullptr;
    QCheckBox* m_ignorePass = nullptr;
    QButtonGroup* m_bedGroup = nullptr;
    std::array<QRadioButton*, kMaxBeds> m_bedButtons{};
    QList<QWidget*> m_baseRow;
    QList<QWidget*> m_discountedRow;
    QList<QWidget*> m_windowRow;
    QLabel* m_basePrice = nullptr;
    QLabel* m_discountedPrice = nullptr;
    QLabel* m_windowText = nullptr;
    QLabel* m_windowPrice = nullptr;
    QSpinBox* m_minutes = nullptr;
    QLineEdit* m_minutesEditor = nullptr;
    QLabel* m_minuteWord = nullptr;
    QLabel* m_minutesMessage = nullptr;
    QList<QWidget*> m_fromPassRow;
    QLabel* m_fromPass = nullptr;
    QLabel* m_paidMinutes = nullptr;
    QList<QWidget*> m_fullCostRow;
    QList<QWidget*> m_discountedCostRow;
    QLabel* m_fullCost = nullptr;
    QLabel* m_discountedCost = nullptr;
    QLabel* m_sessionSum = nullptr;
    QGroupBox* m_basketFrame = nullptr;
    QTableView* m_basketGrid = nullptr;
    QLabel* m_total = nullptr;
    QList<QWidget*> m_basketFromPassRow;
    QLabel* m_basketFromPass = nullptr;
    QLineEdit* m_cash = nullptr;
    QPushButton* m_quickFill = nullptr;
    QLabel* m_change = nullptr;
    QComboBox* m_payment = nullptr;
    QPushButton* m_sale = nullptr;
    QPushButton* m_removeSelected = nullptr;
    QPushButton* m_removeAll = nullptr;
    QLineEdit* m_search = nullptr;
    QTableView* m_groupGrid = nullptr;
    QTableView* m_goodsGrid = nullptr;
};

} // namespace helvant
