/*
 * The modal Sale screen builds its widgets, forwards each user action to a SaleState, and redraws
 * everything from that state. Actions go through act, which runs the SaleState call under
 * runGuarded (errors are shown by the prompt) and then render. render sets widgets with
 * m_rendering true, so the signal handlers ignore the changes it makes itself. openSale runs
 * prepareSale first, which opens the state for the current client, takes the screen claim, and
 * loads groups, goods and basket. It then runs the dialog, and done releases the claim. Posting,
 * issuing a pass and entering a measured quantity go to m_postSale, m_issuePass and
 * m_quantityDialog, and each step is skipped while its member is unset.
 */
#include "sales/ui/SaleScreen.h"
#include "core/SharedTables.h"

#include "core/AppContext.h"
#include "core/SaleTables.h"
#include "core/Table.h"
#include "core/ValueText.h"
#include "core/ui/CurrencyLabels.h"
#include "core/ui/Guard.h"
#include "core/ui/Prompt.h"
#include "core/ui/QuickSearchField.h"
#include "core/ui/TableCursorModel.h"
#include "sales/SaleGoods.h"
#include "sales/SaleNumber.h"
#include "sales/ui/QuantityDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace helvant {

namespace {

// The minutes field: at most two digits typed, the arrows step from 0 to 59. A typed number above
// 59 reaches the sale, which refuses it with the field's message.
class MinutesBox : public QSpinBox {
public:
    MinutesBox() {
        // The range allows two typed digits, so 60–99 reach SaleState, which refuses them. The
        // arrows are held to 0–59 by stepBy.
        setRange(0, 99);
        setAccelerated(false);
    }
    // The typed text, also when it is empty (the box itself reports only readable values).
    QLineEdit* editor() const { return lineEdit(); }
    void stepBy(int steps) override {
        // The arrows clamp to 0–59 even from a refused value: with 75 typed, one step down gives
        // 74, which is clamped to 59. Selecting the text afterwards lets the next digits replace
        // it.
        setValue(std::clamp(value() + steps, 0, SaleState::minutesArrowMax));
        selectAll();
    }
};

QLabel* label(const QString& text) {
    return new QLabel(text);
}

QLabel* value(const char* objectName, Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter) {
    auto* l = new QLabel;
    l->setObjectName(QString::fromLatin1(objectName));
    l->setAlignment(align);
    return l;
}

// A currency label: "руб." until start-up makes it "KZT".
QLabel* currencyLabel(CurrencyLabels& currency) {
    // The label is registered with CurrencyLabels, so its text can be changed later together with
    // the other currency labels.
    auto* l = new QLabel(QStringLiteral("руб."));
    currency.add(l);
    return l;
}

// A read-only grid with one whole row selected at a time. All grids on the screen are built this
// way.
QTableView* grid(const char* objectName) {
    auto* g = new QTableView;
    g->setObjectName(QString::fromLatin1(objectName));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setVisible(false);
    // Each row is one line of text plus 6 pixels.
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
    g->setAlternatingRowColors(true);
    g->horizontalHeader()->setHighlightSections(false);
    g->setTabKeyNavigation(false); // Tab moves on to the next control, as in the other screens
    return g;
}

void setRowEnabled(const QList<QWidget*>& row, bool enabled) {
    for (QWidget* w : row)
        w->setEnabled(enabled);
}

void setRowVisible(const QList<QWidget*>& row, bool visible) {
    for (QWidget* w : row)
        w->setVisible(visible);
}

// render calls this for every label on every action, and the text is set only when it actually
// changed.
void setText(QLabel* l, const QString& text) {
    if (l->text() != text)
        l->setText(text);
}

} // namespace

// The groups and goods tables are shared through ctx, while the pass catalogue is a Table of the
// screen's own. The catalogue must exist before build, because buildGoods makes a model on it.
// wire must run after build, because it connects the built widgets. render fills the widgets with
// the state as constructed.
SaleScreen::SaleScreen(AppContext& ctx, Prompt& prompt, CurrencyLabels& currency, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_prompt(prompt), m_state(ctx), m_groups(&ctx.goodsGroups),
      m_goods(&ctx.goods) {
    setObjectName(QStringLiteral("TForm15"));
    setWindowTitle(QStringLiteral("Продажа"));
    setModal(true);
    m_catalogue = std::make_unique<Table>(ctx.db, SaleGoods::passCatalogue);
    build(currency);
    wire();
    applyBedCount(ctx.bedCount);
    render();
}

SaleScreen::~SaleScreen() = default;

// The layout has the client panel on the left, with the bed choice beside the price and session
// boxes, the basket on the right, and the goods list below. The dialog keeps a fixed size.
void SaleScreen::build(CurrencyLabels& currency) {
    auto* left = new QVBoxLayout;
    left->addWidget(buildClientPanel());
    auto* middle = new QHBoxLayout;
    middle->addWidget(buildBedChoice());
    auto* boxes = new QVBoxLayout;
    boxes->addWidget(buildPriceBox(currency));
    boxes->addWidget(buildSessionBox(currency));
    boxes->addStretch(1);
    middle->addLayout(boxes);
    left->addLayout(middle);
    left->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(buildBasket(currency), 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buildGoods());
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget* SaleScreen::buildClientPanel() {
    auto* box = new QGroupBox;
    box->setObjectName(QStringLiteral("ClientPanel"));
    auto* g = new QGridLayout(box);
    m_client = value("ClientLabel", Qt::AlignLeft | Qt::AlignVCenter);
    QFont bold = m_client->font();
    bold.setBold(true);
    m_client->setFont(bold);
    // The minimum width is measured on a sample of a long client label, so a usual name fits
    // without resizing.
    m_client->setMinimumWidth(
        m_client->fontMetrics().horizontalAdvance(QStringLiteral("00000. Константинопольская Ж. Ж.")));
    m_personal = value("DiscountLabel");
    m_cumulative = value("CumulativeLabel");
    m_passNumber = value("PassNumberLabel", Qt::AlignLeft | Qt::AlignVCenter);
    m_passNumber->setFont(bold);
    m_passMinutes = value("PassMinutesLabel");
    m_ignorePass = new QCheckBox(QStringLiteral("Не использовать абонемент"));
    m_ignorePass->setObjectName(QStringLiteral("IgnorePassBox"));

    g->addWidget(label(QStringLiteral("Клиент:")), 0, 0);
    g->addWidget(m_client, 0, 1, 1, 3);
    g->addWidget(label(QStringLiteral("Скидка:")), 1, 0);
    g->addWidget(m_personal, 1, 1);
    g->addWidget(label(QStringLiteral("%")), 1, 2);
    g->addWidget(label(QStringLiteral("Накопительная скидка:")), 2, 0);
    g->addWidget(m_cumulative, 2, 1);
    g->addWidget(label(QStringLiteral("%")), 2, 2);
    g->addWidget(label(QStringLiteral("Абонемент №:")), 3, 0);
    g->addWidget(m_passNumber, 3, 1, 1, 3);
    auto* onPass = label(QStringLiteral("На абонементе:"));
    auto* onPassUnit = label(QStringLiteral("минут"));
    g->addWidget(onPass, 4, 0);
    g->addWidget(m_passMinutes, 4, 1);
    g->addWidget(onPassUnit, 4, 2);
    // Rows are kept as lists, so render can grey or hide a caption, its value and its unit
    // together.
    m_passMinuteRow = {onPass, m_passMinutes, onPassUnit};
    g->addWidget(m_ignorePass, 5, 0, 1, 4);
    g->setColumnStretch(3, 1);
    return box;
}

QWidget* SaleScreen::buildBedChoice() {
    auto* box = new QGroupBox(QStringLiteral("Выберите солярий"));
    box->setObjectName(QStringLiteral("BedChoice"));
    auto* g = new QGridLayout(box);
    m_bedGroup = new QButtonGroup(this);
    // Buttons are made for every possible bed. A button's id is its bed number, counted from 1, so
    // idToggled gives the bed directly. They fill columns of 8: bed 9 goes to row 0, column 1.
    for (int bed = 1; bed <= AppContext::kMaxBeds; ++bed) {
        auto* b = new QRadioButton(QStringLiteral("Солярий №%1").arg(bed));
        b->setObjectName(QStringLiteral("BedButton%1").arg(bed));
        m_bedGroup->addButton(b, bed);
        g->addWidget(b, (bed - 1) % 8, (bed - 1) / 8);
        m_bedButtons[static_cast<std::size_t>(bed - 1)] = b;
    }
    // The stretch below the eighth row keeps the buttons packed at the top.
    g->setRowStretch(8, 1);
    return box;
}

QWidget* SaleScreen::buildPriceBox(CurrencyLabels& currency) {
    auto* box = new QGroupBox;
    box->setObjectName(QStringLiteral("PriceBox"));
    auto* g = new QGridLayout(box);
    m_basePrice = value("BasePriceLabel");
    m_discountedPrice = value("DiscountedPriceLabel");
    m_windowText = value("WindowTextLabel", Qt::AlignLeft | Qt::AlignVCenter);
    m_windowPrice = value("WindowPriceLabel");
    auto* base = label(QStringLiteral("Цена минуты:"));
    auto* baseUnit = currencyLabel(currency);
    auto* discounted = label(QStringLiteral("Со скидкой:"));
    auto* discountedUnit = currencyLabel(currency);
    auto* windowUnit = currencyLabel(currency);
    g->addWidget(base, 0, 0);
    g->addWidget(m_basePrice, 0, 1);
    g->addWidget(baseUnit, 0, 2);
    g->addWidget(discounted, 1, 0);
    g->addWidget(m_discountedPrice, 1, 1);
    g->addWidget(discountedUnit, 1, 2);
    g->addWidget(m_windowText, 2, 0);
    g->addWidget(m_windowPrice, 2, 1);
    g->addWidget(windowUnit, 2, 2);
    // The value column is wide enough for an amount like "0000,000".
    g->setColumnMinimumWidth(1, m_basePrice->fontMetrics().horizontalAdvance(QStringLiteral("0000,000")));
    m_baseRow = {base, m_basePrice, baseUnit};
    m_discountedRow = {discounted, m_discountedPrice, discountedUnit};
    m_windowRow = {m_windowText, m_windowPrice, windowUnit};
    return box;
}

QWidget* SaleScreen::buildSessionBox(CurrencyLabels& currency) {
    auto* box = new QGroupBox(QStringLiteral("Время сеанса"));
    box->setObjectName(QStringLiteral("SessionBox"));
    auto* g = new QGridLayout(box);
    m_minutes = new MinutesBox;
    m_minutes->setObjectName(QStringLiteral("MinutesEdit"));
    m_minutes->setFixedWidth(m_minutes->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 40);
    m_minuteWord = value("MinuteWordLabel", Qt::AlignLeft | Qt::AlignVCenter);
    m_minuteWord->setMinimumWidth(m_minuteWord->fontMetrics().horizontalAdvance(QStringLiteral("минуты")));
    m_fromPass = value("FromPassLabel");
    m_paidMinutes = value("PaidMinutesLabel");
    m_fullCost = value("FullCostLabel");
    m_discountedCost = value("DiscountedCostLabel");
    m_sessionSum = value("SessionSumLabel");
    QFont bold = m_sessionSum->font();
    bold.setBold(true);
    m_sessionSum->setFont(bold);

    // Why the typed minutes are refused, beside the field: no message box while typing.
    m_minutesMessage = value("MinutesMessageLabel", Qt::AlignLeft | Qt::AlignVCenter);
    m_minutesMessage->setWordWrap(true);
    QPalette warning = m_minutesMessage->palette();
    warning.setColor(QPalette::WindowText, Qt::darkRed);
    m_minutesMessage->setPalette(warning);
    m_minutesMessage->hide();

    auto* minutesRow = new QHBoxLayout;
    minutesRow->addWidget(m_minutes);
    minutesRow->addWidget(m_minuteWord);
    minutesRow->addWidget(m_minutesMessage, 1);
    minutesRow->addStretch(1);
    g->addLayout(minutesRow, 0, 0, 1, 3);
    auto* fromPass = label(QStringLiteral("Списать с абонемента:"));
    auto* fromPassUnit = label(QStringLiteral("минут"));
    g->addWidget(fromPass, 1, 0);
    g->addWidget(m_fromPass, 1, 1);
    g->addWidget(fromPassUnit, 1, 2);
    m_fromPassRow = {fromPass, m_fromPass, fromPassUnit};
    g->addWidget(label(QStringLiteral("К оплате:")), 2, 0);
    g->addWidget(m_paidMinutes, 2, 1);
    g->addWidget(label(QStringLiteral("минут")), 2, 2);
    auto* full = label(QStringLiteral("Стоимость сеанса"));
    auto* fullUnit = currencyLabel(currency);
    g->addWidget(full, 3, 0);
    g->addWidget(m_fullCost, 3, 1);
    g->addWidget(fullUnit, 3, 2);
    m_fullCostRow = {full, m_fullCost, fullUnit};
    auto* discounted = label(QStringLiteral("Со скидкой"));
    auto* discountedUnit = currencyLabel(currency);
    g->addWidget(discounted, 4, 0);
    g->addWidget(m_discountedCost, 4, 1);
    g->addWidget(discountedUnit, 4, 2);
    m_discountedCostRow = {discounted, m_discountedCost, discountedUnit};
    auto* sum = label(QStringLiteral("Сумма:"));
    sum->setFont(bold);
    g->addWidget(sum, 5, 0);
    g->addWidget(m_sessionSum, 5, 1);
    g->addWidget(currencyLabel(currency), 5, 2);
    g->setColumnMinimumWidth(1, m_sessionSum->fontMetrics().horizontalAdvance(QStringLiteral("00000,00")));
    return box;
}

QWidget* SaleScreen::buildBasket(CurrencyLabels& currency) {
    m_basketFrame = new QGroupBox;
    m_basketFrame->setObjectName(QStringLiteral("BasketFrame"));
    auto* layout = new QVBoxLayout(m_basketFrame);

    m_basketGrid = grid("BasketGrid");
    m_basketGrid->setAccessibleName(QStringLiteral("Корзина"));
    // The model reads SaleState's basket table directly. The grid shows the basket only as of the
    // last reload, which render performs after every action.
    m_basketModel = new TableCursorModel(m_state.basket().table(),
                                         {{SaleTables::Basket::code, {}},
                                          {SaleTables::Basket::name, {}},
                                          {SaleTables::Basket::quantity, QStringLiteral("Кол-во")},
                                          {SaleTables::Basket::price, {}},
                                          {SaleTables::Basket::discountedPrice, QStringLiteral("Со скидкой")},
                                          {SaleTables::Basket::sum, {}}},
                                         this);
    m_basketGrid->setModel(m_basketModel);
    m_basketGrid->setMinimumSize(560, 230);
    QHeaderView* h = m_basketGrid->horizontalHeader();
    h->setSectionResizeMode(1, QHeaderView::Stretch);
    // Column widths: code 50, the other numeric columns 78. The name column (1) takes the
    // remaining width.
    for (int c : {0, 2, 3, 4, 5})
        h->resizeSection(c, c == 0 ? 50 : 78);
    layout->addWidget(m_basketGrid);

    m_total = value("TotalLabel");
    QFont big = m_total->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    m_total->setFont(big);
    m_basketFromPass = value("BasketFromPassLabel");
    m_cash = new QLineEdit;
    m_cash->setObjectName(QStringLiteral("CashEdit"));
    m_cash->setAccessibleName(QStringLiteral("Наличными"));
    m_cash->setMaxLength(SaleState::cashMaxLength);
    m_cash->setAlignment(Qt::AlignRight);
    m_cash->setFixedWidth(m_cash->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 16);
    // The filter turns a mouse press into SaleState::cashClicked.
    m_cash->installEventFilter(this);
    m_quickFill = new QPushButton;
    m_quickFill->setObjectName(QStringLiteral("QuickFillButton"));
    m_quickFill->setAutoDefault(false);
    m_quickFill->setMinimumWidth(m_quickFill->fontMetrics().horizontalAdvance(QStringLiteral("00000,00 >>")) +
                                 20);
    m_change = value("ChangeLabel");
    m_change->setFont(big);
    m_payment = new QComboBox;
    m_payment->setObjectName(QStringLiteral("PaymentBox"));
    // The order of the items matters: wire and render treat index 1 as Card and index 0 as Cash.
    m_payment->addItems({SaleState::cashMethod, SaleState::cardMethod});

    auto* totals = new QGridLayout;
    auto* totalCaption = label(QStringLiteral("Итог:"));
    totalCaption->setFont(big);
    totals->addWidget(totalCaption, 0, 0);
    totals->addWidget(m_total, 0, 1);
    auto* totalUnit = currencyLabel(currency);
    totalUnit->setFont(big);
    totals->addWidget(totalUnit, 0, 2);
    auto* fromPass = label(QStringLiteral("Будет списано с абонемента:"));
    auto* fromPassUnit = label(QStringLiteral("минут"));
    totals->addWidget(fromPass, 1, 0);
    totals->addWidget(m_basketFromPass, 1, 1);
    totals->addWidget(fromPassUnit, 1, 2);
    m_basketFromPassRow = {fromPass, m_basketFromPass, fromPassUnit};
    totals->addWidget(label(QStringLiteral("Наличными:")), 2, 0);
    totals->addWidget(m_cash, 2, 1);
    totals->addWidget(currencyLabel(currency), 2, 2);
    totals->addWidget(m_quickFill, 2, 3);
    auto* changeCaption = label(QStringLiteral("Сдача:"));
    changeCaption->setFont(big);
    totals->addWidget(changeCaption, 3, 0);
    totals->addWidget(m_change, 3, 1);
    auto* changeUnit = currencyLabel(currency);
    changeUnit->setFont(big);
    totals->addWidget(changeUnit, 3, 2);
    totals->addWidget(label(QStringLiteral("  Способ оплаты:")), 4, 0);
    totals->addWidget(m_payment, 4, 1, 1, 2);
    totals->setColumnStretch(4, 1);

    m_sale = new QPushButton(QStringLiteral("Продажа"));
    m_sale->setObjectName(QStringLiteral("SaleButton"));
    // As the default button, "Продажа" takes Enter pressed in any widget whose Enter the event
    // filter does not take, the cash field among them.
    m_sale->setDefault(true);
    QFont saleFont = m_sale->font();
    saleFont.setBold(true);
    m_sale->setFont(saleFont);
    // The sale button is one and a half times its usual height.
    m_sale->setMinimumHeight(m_sale->sizeHint().height() * 3 / 2);
    m_removeSelected = new QPushButton(QStringLiteral("Удалить выбранное"));
    m_removeSelected->setObjectName(QStringLiteral("RemoveSelectedButton"));
    // The remove buttons never become the Enter target when they have focus, so Enter keeps going
    // to "Продажа".
    m_removeSelected->setAutoDefault(false);
    m_removeAll = new QPushButton(QStringLiteral("Удалить всё"));
    m_removeAll->setObjectName(QStringLiteral("RemoveAllButton"));
    m_removeAll->setAutoDefault(false);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_sale);
    buttons->addWidget(m_removeSelected);
    buttons->addWidget(m_removeAll);
    buttons->addStretch(1);

    auto* bottom = new QHBoxLayout;
    bottom->addLayout(totals, 1);
    bottom->addLayout(buttons);
    layout->addLayout(bottom);
    return m_basketFrame;
}

QWidget* SaleScreen::buildGoods() {
    auto* box = new QGroupBox(QStringLiteral("Список товаров"));
    box->setObjectName(QStringLiteral("GoodsFrame"));
    auto* layout = new QHBoxLayout(box);

    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("GoodsSearch"));
    m_search->setMaxLength(SaleGoods::searchMaxLength);
    // The filter gives the search field Enter (go to the goods) and Escape (clear the text).
    m_search->installEventFilter(this);
    m_groupGrid = grid("GroupGrid");
    m_groupGrid->setAccessibleName(QStringLiteral("Группы товаров"));
    m_groupModel =
        new TableCursorModel(*m_groups, {{SaleGoods::groupField, QStringLiteral("Название группы")}}, this);
    m_groupGrid->setModel(m_groupModel);
    m_groupGrid->horizontalHeader()->setStretchLastSection(true);
    m_groupGrid->setFixedWidth(220);
    auto* groups = new QVBoxLayout;
    groups->addWidget(m_groupGrid, 1);
    groups->addWidget(m_search);
    layout->addLayout(groups);

    // Goods and the pass catalogue share one column set, so showGoodsList can swap the grid's
    // model without changing its columns.
    const std::vector<TableCursorModel::Column> columns{
        {GoodsTable::code, {}},
        {GoodsTable::itemName, {}},
        {GoodsTable::inStock, QStringLiteral("В наличии")},
        {GoodsTable::price, {}},
        {GoodsTable::takesDiscount, QStringLiteral("Со скидкой")}};
    m_goodsModel = new TableCursorModel(*m_goods, columns, this);
    m_catalogueModel = new TableCursorModel(*m_catalogue, columns, this);
    m_goodsGrid = grid("GoodsGrid");
    m_goodsGrid->setAccessibleName(QStringLiteral("Товары"));
    m_goodsGrid->setModel(m_goodsModel);
    m_goodsGrid->setMinimumHeight(190);
    QHeaderView* h = m_goodsGrid->horizontalHeader();
    h->setSectionResizeMode(1, QHeaderView::Stretch);
    for (int c : {0, 2, 3, 4})
        h->resizeSection(c, c == 0 ? 60 : 85);
    layout->addWidget(m_goodsGrid, 1);
    // Enter on either grid is taken by the filter: on goods it adds the item, on the basket it
    // changes the line.
    m_goodsGrid->installEventFilter(this);
    m_basketGrid->installEventFilter(this);
    return box;
}

void SaleScreen::wire() {
    // The bed follows the button's state, however it was pressed: the mouse, the arrows or an
    // assistive tool's action.
    connect(m_bedGroup, &QButtonGroup::idToggled, this, [this](int bed, bool checked) {
        // Only a newly checked bed that differs from the state's own choice reaches SaleState. The
        // unchecking that accompanies it and render's own setChecked calls are ignored.
        if (checked && !m_rendering && bed != m_state.checkedBed())
            act([&] { m_state.chooseBed(bed); });
    });
    connect(m_ignorePass, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_rendering)
            act([&] { m_state.setIgnorePass(on); });
    });
    // The cast holds because buildSessionBox creates m_minutes as a MinutesBox, which is why wire
    // runs after build.
    m_minutesEditor = static_cast<MinutesBox*>(m_minutes)->editor();
    m_minutesEditor->installEventFilter(this);
    m_minutes->installEventFilter(this);
    // Text changes carry the typed text, including an empty field, which the spin box value cannot
    // show.
    connect(m_minutesEditor, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_rendering)
            minutesChanged(text);
    });
    // The arrows change only the value, so this handler passes the field's text on as well.
    connect(m_minutes, &QSpinBox::valueChanged, this, [this] {
        if (!m_rendering)
            minutesChanged(m_minutesEditor->text());
    });
    connect(m_cash, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_rendering)
            act([&] { m_state.setCashText(text); });
    });
    connect(m_quickFill, &QPushButton::clicked, this, [this] { act([&] { m_state.quickFill(); }); });
    connect(m_payment, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_rendering)
            act([&] {
                m_state.setPayment(index == 1 ? SaleState::Payment::Card : SaleState::Payment::Cash);
            });
    });
    connect(m_sale, &QPushButton::clicked, this, [this] { post(); });
    connect(m_removeSelected, &QPushButton::clicked, this, [this] {
        // Nothing is removed without a current basket row.
        const QModelIndex current = m_basketGrid->currentIndex();
        if (current.isValid())
            act([&] { m_state.removeSelected(current.row() + 1); });
    });
    connect(m_removeAll, &QPushButton::clicked, this, [this] { act([&] { m_state.removeAll(); }); });
    connect(m_basketGrid, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { changeLine(index.row()); });
    // Moving through the groups reloads the goods; render's own moves are ignored.
    connect(m_groupGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && !m_rendering)
                    selectGroup(current.row());
            });
    connect(m_goodsGrid, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { goodsActivated(index.row()); });
    // search receives the text that QuickSearchField hands over.
    new QuickSearchField(m_search, [this](const QString& text) { search(text); });

    // Keyboard, in the order a receptionist works: the bed, the minutes, the cash and the sale;
    // then the goods and the basket.
    setTabOrder(m_ignorePass, m_bedButtons[0]);
    setTabOrder(m_bedButtons[0], m_minutes);
    setTabOrder(m_minutes, m_cash);
    setTabOrder(m_cash, m_quickFill);
    setTabOrder(m_quickFill, m_payment);
    setTabOrder(m_payment, m_sale);
    setTabOrder(m_sale, m_search);
    setTabOrder(m_search, m_groupGrid);
    setTabOrder(m_groupGrid, m_goodsGrid);
    setTabOrder(m_goodsGrid, m_basketGrid);
    setTabOrder(m_basketGrid, m_removeSelected);
    setTabOrder(m_removeSelected, m_removeAll);
}

// render runs even when the work threw and the prompt showed the error, so the screen shows
// whatever the state holds afterwards.
void SaleScreen::act(const std::function<void()>& work) {
    runGuarded(m_prompt, work);
    render();
}

void SaleScreen::minutesChanged(const QString& text) {
    // Typing reaches here twice (the text, then the value); the arrows only as a value.
    const auto typed = ValueText::tryParseWhole(text);
    // When the text parses to the minutes the state already holds, and those minutes are valid and
    // enabled, the call is skipped. Typing "15" reaches here once as text and once as value 15;
    // the second call finds 15 already set and returns.
    if (typed && m_state.minutesValid() && m_state.minutesEnabled() && *typed == m_state.minutes())
        return;
    // SaleState decides whether the text is acceptable. render then shows the message, or hides it
    // again.
    runGuarded(m_prompt, [&] { m_state.setMinutesText(text); });
    render();
}

void SaleScreen::post() {
    // Nothing happens without a posting callback, or while the state forbids posting; the button
    // is also disabled in those cases.
    if (!m_postSale || !m_state.postingAllowed())
        return;
    PostedSale posted;
    // A sale that failed stored nothing: the screen stays open with its basket.
    const WriteOutcome outcome = runGuardedWrite(m_prompt, [&] { posted = m_postSale(); });
    // A failed posting that is not stale changes nothing on the screen. A stale one re-reads the
    // pass through act, so the new figures are drawn.
    if (!outcome.done) {
        // The message said what changed; the figures on the screen follow it.
        if (outcome.stale != DataError::Stale::No)
            act([this] { m_state.readPassAgain(); });
        return;
    }
    // The number shown in the basket caption, which is compared with the number the sale was
    // stored under.
    const int forecast = m_state.saleNumber();
    if (posted.saleNumber != forecast) {
        // Another station's sale took the number the caption showed.
        m_basketFrame->setTitle(QStringLiteral("Продажа №%1").arg(posted.saleNumber));
        m_prompt.showInfo(storedUnderAnotherNumberText.arg(posted.saleNumber).arg(forecast));
    }
    // Accepting goes through done, which releases the screen claim.
    accept();
}

void SaleScreen::setPostSale(std::function<PostedSale()> postSale) {
    // The Sale button depends on the callback, so render runs again.
    m_postSale = std::move(postSale);
    render();
}

void SaleScreen::applyBedCount(int bedCount) {
    // Bed 1 is always shown; higher beds only up to the count. render sets visibility again from
    // the state's own bed count.
    for (int bed = 2; bed <= AppContext::kMaxBeds; ++bed)
        m_bedButtons[static_cast<std::size_t>(bed - 1)]->setVisible(bedCount >= bed);
    if (isVisible())
        render();
}

// Returns false when the client list has no current record. Otherwise it returns what runGuarded
// gives for the work below, and openSale shows the screen only on true.
bool SaleScreen::prepareSale(int bookedBed) {
    if (m_ctx.clients.eof())
        return false;
    return runGuarded(m_prompt, [this, bookedBed] {
        const QStringList messages = m_state.open(bookedBed);
        // Each message from opening is shown as its own error, in order, before the sale is set
        // up.
        for (const QString& m : messages)
            m_prompt.showError(m);
        // The claim is taken after open has succeeded. openSale releases it if a later step fails,
        // and done releases it when the screen closes.
        m_screenClaim.emplace(m_ctx, screenCode);
        // start follows open: it sets the sale number and a fresh basket for the bed that open
        // chose.
        m_state.start();
        m_search->clear();
        m_groupModel->reload();
        // The group is cleared first, so showingPasses is false until a group is selected.
        m_group.clear();
        if (m_groupModel->rowCount() > 0) {
            m_groupGrid->setCurrentIndex(m_groupModel->index(0, 0));
            // selectGroup is also called directly, since the row signal comes only when the
            // current row actually changes.
            selectGroup(0);
        } else {
            // With no groups, the goods table is shown under whatever filter it already has.
            showGoodsList();
        }
        m_basketModel->reload();
        // Column 1 is the name column, the same one the other grids select.
        m_basketGrid->setCurrentIndex(m_basketModel->index(0, 1));
        render();
        m_minutes->setFocus();
        m_minutes->selectAll();
    });
}

void SaleScreen::openSale(int bookedBed) {
    if (!prepareSale(bookedBed)) {
        // The claim may already be held if a step after emplace threw.
        m_screenClaim.reset();
        return;
    }
    exec();
}

void SaleScreen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Each time the screen appears, the minutes field takes the focus with its text selected,
    // ready for typing.
    m_minutes->setFocus();
    m_minutes->selectAll();
}

void SaleScreen::done(int result) {
    // The claim is released before the dialog closes, whatever the result.
    m_screenClaim.reset();
    QDialog::done(result);
}

void SaleScreen::passAdded() {
    act([this] { m_state.passAdded(); });
}

bool SaleScreen::showingPasses() const {
    // Passes are listed only for the pass group with an empty search; any search text lists goods
    // instead.
    return m_search->text().isEmpty() && SaleGoods::isPassGroup(m_group);
}

void SaleScreen::showGoodsList() {
    if (showingPasses()) {
        // The catalogue is shown unfiltered, as every pass type.
        m_catalogue->clearFilter();
        m_catalogueModel->reload();
        m_goodsGrid->setModel(m_catalogueModel);
    } else {
        m_goodsModel->reload();
        m_goodsGrid->setModel(m_goodsModel);
    }
    QHeaderView* h = m_goodsGrid->horizontalHeader();
    // The name column is stretched again after the model swap.
    h->setSectionResizeMode(1, QHeaderView::Stretch);
    if (m_goodsGrid->model()->rowCount() > 0)
        m_goodsGrid->setCurrentIndex(m_goodsGrid->model()->index(0, 1));
}

void SaleScreen::selectGroup(int row) {
    runGuarded(m_prompt, [&] {
        // An out-of-range row leaves the group and the list as they are.
        if (row < 0 || row >= m_groupModel->rowCount())
            return;
        // The groups cursor counts from 1.
        m_groups->moveTo(row + 1);
        m_group = m_groups->field(SaleGoods::groupField);
        // The pass group gets no goods filter, since its list comes from the catalogue instead.
        if (!SaleGoods::isPassGroup(m_group))
            m_goods->setFilter(SaleGoods::groupFilter(m_group));
        // During a search, the group is recorded but the search results stay; search("") returns
        // to it later.
        if (m_search->text().isEmpty())
            showGoodsList();
    });
}

void SaleScreen::putScannedCode(const QString& code) {
    runGuarded(m_prompt, [&] {
        // The barcode is looked up in a Table of its own, so the shared goods cursor does not move
        // until the item is found.
        Table lookup(m_ctx.db, SaleGoods::goodsTable);
        if (code.isEmpty() || !lookup.locate(SaleGoods::barcodeField, code))
            return;
        const QString group = lookup.field(SaleGoods::groupField);
        const QString itemCode = lookup.field(SaleGoods::codeField);
        m_search->clear();
        // Selecting the item's row in the groups grid runs selectGroup through the row signal,
        // which sets m_group and the filter.
        for (int row = 0; row < m_groupModel->rowCount(); ++row)
            if (m_groupModel->index(row, 0).data().toString() == group) {
                m_groupGrid->setCurrentIndex(m_groupModel->index(row, 0));
                break;
            }
        // m_group still differs when no grid row matched the item's group.
        if (m_group != group)
            m_goods->setFilter(SaleGoods::groupFilter(group)); // an item of a group not listed
        // addGoods reads the item at the goods cursor, so the cursor must be on the scanned item
        // first.
        if (!m_goods->locate(SaleGoods::codeField, itemCode))
            return;
        addGoods();
    });
}

void SaleScreen::search(const QString& text) {
    runGuarded(m_prompt, [&] {
        if (text.isEmpty()) {
            // Back to the selected group.
            if (!SaleGoods::isPassGroup(m_group))
                m_goods->setFilter(SaleGoods::groupFilter(m_group));
        } else {
            m_goods->setFilter(SaleGoods::searchFilter(text));
        }
        showGoodsList();
    });
}

void SaleScreen::goodsActivated(int row) {
    // A row of -1 comes from Enter pressed with no current row.
    if (row < 0)
        return;
    if (showingPasses()) {
        runGuarded(m_prompt, [&] {
            // passOffer reads the catalogue's current record, so the cursor is moved first,
            // counting from 1. Staging the pass is left to m_issuePass; passAdded is called
            // afterwards.
            m_catalogue->moveTo(row + 1);
            const auto offer = m_state.passOffer(*m_catalogue);
            if (offer && m_issuePass)
                m_issuePass(*offer);
        });
        return;
    }
    // The goods cursor counts from 1, like the grid rows plus one.
    m_goods->moveTo(row + 1);
    addGoods();
}

void SaleScreen::addGoods() {
    act([this] {
        // An empty goods list leaves the cursor past the end, and nothing is added.
        if (m_goods->eof())
            return;
        const GoodsItem item = GoodsItem::fromRecord(*m_goods);
        // Only AskQuantity needs the dialog; the other results are complete once addGoods returns.
        if (m_state.addGoods(item) != Basket::AddResult::AskQuantity || m_quantityDialog == nullptr)
            return;
        if (const auto quantity =
                m_quantityDialog->run(m_state.quantityEntry(item), QuantityDialog::Mode::Add))
            m_state.addMeasured(item, *quantity);
    });
}

void SaleScreen::changeLine(int row) {
    act([&] {
        // Basket lines count from 1.
        const auto entry = m_state.basket().entryForLine(row + 1);
        if (!entry || m_quantityDialog == nullptr)
            return; // the session line and a pass line are not changed here
        if (const auto quantity = m_quantityDialog->run(*entry, QuantityDialog::Mode::Change))
            m_state.changeQuantity(row + 1, *quantity);
    });
}

bool SaleScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_cash && event->type() == QEvent::MouseButtonPress && m_cash->isEnabled()) {
        // The press also goes on to the field below, so the caret still lands where it was
        // clicked.
        act([this] { m_state.cashClicked(); });
    } else if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && watched == m_goodsGrid) {
            goodsActivated(m_goodsGrid->currentIndex().row());
            return true;
        }
        if (enter && watched == m_basketGrid) {
            changeLine(m_basketGrid->currentIndex().row());
            return true;
        }
        if (enter && (watched == m_minutesEditor || watched == m_minutes)) {
            // The minutes are set: on to the cash.
            m_cash->setFocus();
            m_cash->selectAll();
            return true;
        }
        if (enter && watched == m_search) {
            m_goodsGrid->setFocus();
            return true;
        }
        // With an empty search, Escape passes on to the dialog.
        if (key->key() == Qt::Key_Escape && watched == m_search && !m_search->text().isEmpty()) {
            m_search->clear();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SaleScreen::render() {
    // m_rendering stays true to the end, so every signal raised while the widgets are set is
    // ignored.
    m_rendering = true;
    const SaleState& s = m_state;
    setText(m_client, s.clientLabel());
    setText(m_personal, s.personalDiscountText());
    setText(m_cumulative, s.cumulativeDiscountText());
    setText(m_passNumber, s.passNumberText());
    setText(m_passMinutes, QString::number(s.passMinutes()));
    m_ignorePass->setVisible(s.ignorePassVisible());
    m_ignorePass->setChecked(s.ignorePass());

    const int inUse = s.bedCount();
    // The group is made non-exclusive while the buttons are set, so all of them can be unchecked
    // when checkedBed is 0; an exclusive group keeps one button checked.
    m_bedGroup->setExclusive(false);
    for (int bed = 1; bed <= AppContext::kMaxBeds; ++bed) {
        QRadioButton* b = m_bedButtons[static_cast<std::size_t>(bed - 1)];
        // The state's bed count decides visibility. Beds beyond it are hidden and disabled.
        b->setVisible(bed <= inUse);
        b->setEnabled(bed <= inUse && s.bedEnabled(bed));
        b->setChecked(bed == s.checkedBed());
    }
    m_bedGroup->setExclusive(true);

    const BedMinutePrices& p = s.prices();
    setText(m_basePrice, formatAmount(p.base));
    setText(m_discountedPrice, formatAmount(p.discounted));
    // The window row appears only when a window price exists, and is greyed unless that price
    // applies.
    setRowVisible(m_windowRow, p.windowPrice.has_value());
    setText(m_windowText, p.windowText);
    setText(m_windowPrice, p.windowPrice ? formatAmount(*p.windowPrice) : QString());
    setRowEnabled(m_windowRow, p.windowApplies);
    // With a discount, the plain price and full cost rows are greyed. Without one, the discounted
    // rows are greyed.
    setRowEnabled(m_baseRow, !s.discountLabelsEnabled());
    setRowEnabled(m_fullCostRow, !s.discountLabelsEnabled());
    setRowEnabled(m_discountedRow, s.discountLabelsEnabled());
    setRowEnabled(m_discountedCostRow, s.discountLabelsEnabled());
    setRowEnabled(m_passMinuteRow, s.passLabelsEnabled());
    setRowEnabled(m_fromPassRow, s.passLabelsEnabled());
    setRowEnabled(m_basketFromPassRow, s.passLabelsEnabled());

    m_minutes->setEnabled(s.minutesEnabled());
    // The value is set only when the state's minutes are valid and differ from the field. A
    // refused text stays in the field, so it can be corrected.
    if (s.minutesValid() && m_minutes->text() != QString::number(s.minutes()))
        m_minutes->setValue(static_cast<int>(s.minutes()));
    setText(m_minuteWord, minuteWord(s.minutes()));
    setText(m_minutesMessage, s.minutesMessage());
    m_minutesMessage->setVisible(!s.minutesMessage().isEmpty());
    setText(m_fromPass, QString::number(s.sessionMinutes().fromPass));
    setText(m_paidMinutes, QString::number(s.sessionMinutes().paid));
    setText(m_fullCost, formatAmount(s.sessionAmount().full));
    setText(m_discountedCost, formatAmount(s.sessionAmount().discounted));
    setText(m_sessionSum, formatAmount(s.sessionAmount().charged));

    m_basketFrame->setTitle(QStringLiteral("Продажа №%1").arg(s.saleNumber()));
    const int basketRow = m_basketGrid->currentIndex().row();
    // The current row survives the reload, clamped to the new size. If row 4 was current and a
    // line was removed, leaving 4 rows, clamp(4, 0, 3) selects row 3.
    m_basketModel->reload();
    if (m_basketModel->rowCount() > 0)
        m_basketGrid->setCurrentIndex(
            m_basketModel->index(std::clamp(basketRow, 0, m_basketModel->rowCount() - 1), 1));
    setText(m_total, formatAmount(s.total()));
    setText(m_basketFromPass, QString::number(s.sessionMinutes().fromPass));
    // The cash field is set only on a difference, since setting its text moves the caret while the
    // receptionist types.
    if (m_cash->text() != s.cashText())
        m_cash->setText(s.cashText());
    m_cash->setEnabled(s.cashEnabled());
    m_quickFill->setText(s.quickFillText());
    m_quickFill->setEnabled(s.quickFillEnabled());
    setText(m_change, s.changeText());
    m_payment->setCurrentIndex(s.payment() == SaleState::Payment::Card ? 1 : 0);
    // Posting needs both a posting callback and the state's permission.
    m_sale->setEnabled(m_postSale && s.postingAllowed());
    m_rendering = false;
}

} // namespace helvant
