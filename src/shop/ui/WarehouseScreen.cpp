/*
 * Builds the warehouse window over the shared goods table: a left column of boxes for filtering,
 * article details and corrections, beside a grid whose model reads that table through its cursor.
 * The grid's current row and the table's current record follow each other both ways: picking a row
 * moves the cursor, and showList selects the cursor's record after each reload. Each filter change
 * goes into m_filter, is copied into the three filter controls by showFilterChoice, and is then
 * set on the table by applyFilter. Data-changing actions run under runGuarded with the prompt, and
 * refreshPanel then redraws the left column from the current article. A programmatic show claims
 * the scanner and resets the list; a programmatic hide releases the claim and leaves the table
 * filtered to the first group.
 */
#include "shop/ui/WarehouseScreen.h"

#include "core/AppContext.h"
#include "core/Filter.h"
#include "core/Table.h"
#include "core/ui/Guard.h"
#include "core/ui/QuickSearchField.h"
#include "core/ui/TableCursorModel.h"
#include "shop/GoodsCatalogue.h"
#include "shop/ShopTables.h"
#include "shop/ui/AddGoodsDialog.h"
#include "shop/ui/AddGroupDialog.h"
#include "shop/ui/ChangeQuantityDialog.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace helvant {

namespace {

// Design text of the price field; eventFilter empties the field when it is clicked while it holds
// exactly this text.
const QString kNoPrice = QStringLiteral("0,00");
constexpr int kPriceMaxLength = 8;
constexpr int kLeftWidth = 270;

// field is a reference, so the name it binds to must outlive the static table built from these
// entries.
struct GridColumn {
    const QString& field;
    QString title;
    int width;
};

// The list's columns with their designed widths; the last one, the sold count, is hidden.
const std::array<GridColumn, 7>& gridColumns() {
    // This order is the model's and the header's column order; kNameColumn, kPriceColumn,
    // kSoldColumn and sortBy all index into it, so moving an entry means moving those as well.
    static const std::array<GridColumn, 7> columns{
        {{ShopTables::Goods::code, {}, 47},
         {ShopTables::Goods::name, {}, 277},
         {ShopTables::Goods::price, {}, 53},
         {ShopTables::Goods::inStock, QStringLiteral("В наличии"), 70},
         {ShopTables::Goods::takesDiscount, QStringLiteral("Со скидкой"), 66},
         {ShopTables::Goods::barcode, {}, 95},
         {ShopTables::Goods::sold, {}, 0}}};
    return columns;
}
// Indices into gridColumns(): 1 is the name, 2 the price, 6 the sold count.
constexpr int kNameColumn = 1;
constexpr int kPriceColumn = 2;
constexpr int kSoldColumn = 6;

QGroupBox* box(const QString& title, const char* objectName) {
    auto* b = new QGroupBox(title);
    b->setObjectName(QString::fromLatin1(objectName));
    return b;
}

// The boxes of the left column sit close together, so the column fits the smallest window.
template <typename L> L* compact(L* layout) {
    layout->setContentsMargins(6, 2, 6, 4);
    layout->setSpacing(3);
    return layout;
}

template <typename T> T* named(T* w, const char* objectName) {
    w->setObjectName(QString::fromLatin1(objectName));
    return w;
}

// Copies a catalogue ButtonState, caption and enabled flag, onto a button; the price, delete and
// group-deletion buttons are all driven this way.
void showState(QPushButton* button, const ButtonState& state) {
    button->setText(state.caption);
    button->setEnabled(state.enabled);
}

} // namespace

// The order below matters: the boxes and the grid must exist before they are laid out, the
// window's layout must be set before buildMenu calls layout()->setMenuBar, and the tab order can
// only link widgets already built.
WarehouseScreen::WarehouseScreen(AppContext& ctx, Prompt& prompt, QWidget* parent)
    : QWidget(parent, Qt::Window), m_ctx(ctx), m_prompt(prompt) {
    setObjectName(QStringLiteral("TForm16"));
    setWindowTitle(QStringLiteral("Склад"));
    setMinimumSize(900, 620);

    auto* left = new QWidget;
    auto* panel = new QVBoxLayout(left);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(4);
    panel->addWidget(buildFilters());
    panel->addWidget(buildInfo());
    panel->addWidget(buildBarcode());
    panel->addWidget(buildPrice());
    panel->addWidget(buildDiscount());
    panel->addWidget(buildGroupDeletion());
    panel->addWidget(buildArticleDeletion());
    panel->addStretch(1);
    // Creates m_grid, which the body layout adds further down, so it has to run before that.
    buildGrid();

    // A window made smaller than the column scrolls it rather than squeezing its controls.
    auto* column = new QScrollArea;
    column->setObjectName(QStringLiteral("LeftColumn"));
    column->setWidget(left);
    column->setWidgetResizable(true);
    column->setFrameShape(QFrame::NoFrame);
    // No horizontal bar; the width set next leaves room for the vertical one, e.g. a 262-pixel
    // hint plus a 16-pixel bar gives max(270, 278) = 278.
    column->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The designed width, or what the boxes' titles need in the font at hand.
    column->setFixedWidth(std::max(kLeftWidth, left->minimumSizeHint().width() +
                                                   column->verticalScrollBar()->sizeHint().width()));
    auto* body = new QHBoxLayout;
    body->addWidget(column);
    body->addWidget(m_grid, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addLayout(body);
    buildMenu();

    // Tab runs through the filters, into the grid, then through the left column's editors and
    // buttons in the order they sit on screen.
    setTabOrder(m_stockList, m_groupList);
    setTabOrder(m_groupList, m_search);
    setTabOrder(m_search, m_grid);
    setTabOrder(m_grid, m_barcode);
    setTabOrder(m_barcode, m_barcodeButton);
    setTabOrder(m_barcodeButton, m_price);
    setTabOrder(m_price, m_priceButton);
    setTabOrder(m_priceButton, m_discountButton);
    setTabOrder(m_discountButton, m_deleteGroupList);
    setTabOrder(m_deleteGroupList, m_deleteGroupButton);
    setTabOrder(m_deleteGroupButton, m_deleteButton);
}

WarehouseScreen::~WarehouseScreen() = default;

QWidget* WarehouseScreen::buildFilters() {
    auto* b = box(QStringLiteral("Какие товары показывать"), "FilterBox");
    auto* l = compact(new QVBoxLayout(b));
    m_stockList = named(new QComboBox, "StockList");
    m_stockList->addItems(WarehouseFilter::stockTexts());
    m_groupList = named(new QComboBox, "GroupList");
    m_groupList->setAccessibleName(QStringLiteral("Группа товаров"));
    m_search = named(new QLineEdit, "SearchEdit");
    m_search->setAccessibleName(QStringLiteral("Поиск товара"));
    // The search field reports its text to search(), which ignores calls made while
    // showFilterChoice is writing the field.
    m_searchField = new QuickSearchField(m_search, [this](const QString& text) { search(text); });
    l->addWidget(m_stockList);
    l->addWidget(m_groupList);
    l->addWidget(m_search);
    // "activated" also when the entry shown is chosen again: the list may show all articles
    // after a change of quantity while the entry still reads as before.
    connect(m_stockList, &QComboBox::activated, this, [this](int i) { chooseStock(i); });
    connect(m_groupList, &QComboBox::activated, this, [this](int i) { chooseGroup(i); });
    return b;
}

QWidget* WarehouseScreen::buildInfo() {
    auto* b = box(QStringLiteral("Информация о выбранном товаре"), "InfoBox");
    auto* l = compact(new QFormLayout(b));
    m_groupLabel = named(new QLabel, "GroupLabel");
    m_pieceLabel = named(new QLabel, "PieceLabel");
    m_addedLabel = named(new QLabel, "AddedLabel");
    for (QLabel* value : {m_groupLabel, m_pieceLabel, m_addedLabel})
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_groupLabel->setWordWrap(true);
    l->addRow(QStringLiteral("Группа"), m_groupLabel);
    l->addRow(QStringLiteral("Штучный товар"), m_pieceLabel);
    l->addRow(QStringLiteral("Добавлен"), m_addedLabel);
    return b;
}

QWidget* WarehouseScreen::buildBarcode() {
    auto* b = box(QStringLiteral("Изменить штрих-код товара"), "BarcodeBox");
    auto* l = compact(new QVBoxLayout(b));
    m_barcode = named(new QLineEdit, "BarcodeEdit");
    auto* caption = new QLabel(QStringLiteral("Введите штрих-код"));
    caption->setBuddy(m_barcode);
    m_barcodeButton = named(new QPushButton(QStringLiteral("Изменить штрих-код")), "BarcodeButton");
    auto* row = new QHBoxLayout;
    row->addWidget(caption);
    row->addWidget(m_barcode, 1);
    l->addLayout(row);
    l->addWidget(m_barcodeButton);
    connect(m_barcodeButton, &QPushButton::clicked, this, [this] { changeBarcode(); });
    // Return in the field acts as the button only while the button is enabled, which refreshPanel
    // ties to there being a current article.
    connect(m_barcode, &QLineEdit::returnPressed, this, [this] {
        if (m_barcodeButton->isEnabled())
            changeBarcode();
    });
    return b;
}

QWidget* WarehouseScreen::buildPrice() {
    auto* b = box(QStringLiteral("Изменить цену на товар"), "PriceBox");
    auto* l = compact(new QVBoxLayout(b));
    // Starts on the design text and holds at most kPriceMaxLength (8) characters; the event filter
    // installed next clears it on a click.
    m_price = named(new QLineEdit(kNoPrice), "PriceEdit");
    m_price->setMaxLength(kPriceMaxLength);
    m_price->installEventFilter(this);
    auto* caption = new QLabel(QStringLiteral("Введите новую цену"));
    caption->setBuddy(m_price);
    m_priceButton = named(new QPushButton, "PriceButton");
    auto* row = new QHBoxLayout;
    row->addWidget(m_price);
    row->addWidget(m_priceButton, 1);
    l->addWidget(caption);
    l->addLayout(row);
    connect(m_price, &QLineEdit::textChanged, this, [this] { priceChanged(); });
    connect(m_priceButton, &QPushButton::clicked, this, [this] { changePrice(); });
    connect(m_price, &QLineEdit::returnPressed, this, [this] {
        if (m_priceButton->isEnabled())
            changePrice();
    });
    // Sets the price button's first caption and state; m_priceButton is created above, so this
    // call must stay after it.
    priceChanged();
    return b;
}

QWidget* WarehouseScreen::buildDiscount() {
    auto* b = box(QStringLiteral("Предоставлять скидку на выбранный товар"), "DiscountBox");
    auto* l = compact(new QVBoxLayout(b));
    m_discountButton = named(new QPushButton(QStringLiteral("Предоставлять скидку")), "DiscountButton");
    l->addWidget(m_discountButton);
    connect(m_discountButton, &QPushButton::clicked, this, [this] { switchDiscount(); });
    return b;
}

QWidget* WarehouseScreen::buildGroupDeletion() {
    auto* b = box(QStringLiteral("Удалить группу товаров"), "DeleteGroupBox");
    auto* l = compact(new QVBoxLayout(b));
    m_deleteGroupList = named(new QComboBox, "DeleteGroupList");
    auto* caption = new QLabel(QStringLiteral("Удаляемая группа"));
    caption->setBuddy(m_deleteGroupList);
    m_deleteGroupButton = named(new QPushButton, "DeleteGroupButton");
    auto* row = new QHBoxLayout;
    row->addWidget(caption);
    row->addWidget(m_deleteGroupList, 1);
    l->addLayout(row);
    l->addWidget(m_deleteGroupButton);
    connect(m_deleteGroupList, &QComboBox::activated, this, [this](int i) { chooseGroupToDelete(i); });
    connect(m_deleteGroupButton, &QPushButton::clicked, this, [this] { removeGroup(); });
    // The button starts disabled with its prompt caption until a group is picked in the list.
    resetGroupDeletion();
    return b;
}

QWidget* WarehouseScreen::buildArticleDeletion() {
    auto* b = box(QStringLiteral("Удалить выбранный товар"), "DeleteBox");
    auto* l = compact(new QVBoxLayout(b));
    m_deleteButton = named(new QPushButton(QStringLiteral("Удалить")), "DeleteButton");
    // The filter on this button refreshes the panel when the mouse enters, which puts back the
    // caption a refused deletion replaced.
    m_deleteButton->installEventFilter(this);
    l->addWidget(m_deleteButton);
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { removeArticle(); });
    return b;
}

void WarehouseScreen::buildMenu() {
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("MainMenu"));
    QMenu* add = bar->addMenu(QStringLiteral("Добавить"));
    add->setObjectName(QStringLiteral("AddMenu"));
    QAction* goods = add->addAction(QStringLiteral("Товар"));
    goods->setObjectName(QStringLiteral("AddGoodsAction"));
    QAction* group = add->addAction(QStringLiteral("Группу товаров"));
    group->setObjectName(QStringLiteral("AddGroupAction"));
    // The quantity action sits straight on the bar; refreshPanel enables it only when there is a
    // current article.
    m_changeQuantityAction = bar->addAction(QStringLiteral("Изменить количество"));
    m_changeQuantityAction->setObjectName(QStringLiteral("ChangeQuantityAction"));
    layout()->setMenuBar(bar);
    connect(goods, &QAction::triggered, this, [this] { addGoods(); });
    connect(group, &QAction::triggered, this, [this] { addGroup(); });
    connect(m_changeQuantityAction, &QAction::triggered, this, [this] { changeQuantity(); });
}

void WarehouseScreen::buildGrid() {
    std::vector<TableCursorModel::Column> columns;
    for (const GridColumn& c : gridColumns())
        columns.push_back({c.field, c.title});
    m_model = new TableCursorModel(m_ctx.goods, columns, this);
    // Only the price column gets a text alignment; every other role and column gets an empty
    // QVariant.
    m_model->setDecorator([](int, int column, int role) -> QVariant {
        if (role == Qt::TextAlignmentRole && column == kPriceColumn)
            return QVariant::fromValue(Qt::AlignCenter);
        return {};
    });
    m_grid = named(new QTableView, "DBGrid1");
    m_grid->setAccessibleName(QStringLiteral("Товары"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    // Row height follows the font: its height plus 6 pixels.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    QHeaderView* header = m_grid->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    const QFontMetrics fm(header->font());
    for (int c = 0; c < static_cast<int>(gridColumns().size()); ++c) {
        // The designed width, or the title's when the font at hand needs more; a barcode of
        // thirteen digits is shown whole.
        QString widest = m_model->headerData(c, Qt::Horizontal).toString();
        if (gridColumns()[static_cast<std::size_t>(c)].field == ShopTables::Goods::barcode)
            widest = QStringLiteral("0000000000000");
        // Example: a header font in which thirteen digits measure 91 pixels gives the barcode
        // column max(95, 91 + 16) = 107.
        header->resizeSection(
            c, std::max(gridColumns()[static_cast<std::size_t>(c)].width, fm.horizontalAdvance(widest) + 16));
    }
    // The name takes the room the window has beyond the other columns.
    header->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    // No column can be dragged narrower than 40 pixels.
    header->setMinimumSectionSize(40);
    // The sold count stays in the model but is never shown.
    m_grid->setColumnHidden(kSoldColumn, true);
    m_grid->installEventFilter(this);
    // Header clicks sort the table itself, not the view, so the sort indicator is off and the
    // cursor's order is the order shown.
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) { sortBy(column); });
    // Model rows count from 0 and table records from 1: row 4 moves the cursor to record 5. An
    // invalid index, with no row current, leaves the cursor where it is.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!current.isValid())
                    return;
                runGuarded(m_prompt, [&] {
                    m_ctx.goods.moveTo(current.row() + 1);
                    refreshPanel();
                });
            });
    connect(m_grid, &QTableView::doubleClicked, this, [this] { changeQuantity(); });
}

// Any of the three may be null; each later use of these pointers checks first.
void WarehouseScreen::setDialogs(AddGoodsDialog* addGoods, AddGroupDialog* addGroup,
                                 ChangeQuantityDialog* changeQuantity) {
    m_addGoods = addGoods;
    m_addGroup = addGroup;
    m_changeQuantity = changeQuantity;
    // The hook sets the filter to the dialog's chosen group, copies that into the controls and
    // reloads the list.
    if (m_addGoods)
        m_addGoods->setListChanged([this] {
            // The dialog shows its group's articles: so do the filter lists.
            m_filter.chooseGroup(m_addGoods->chosenGroup());
            showFilterChoice();
            showList();
        });
    if (m_addGroup)
        connect(m_addGroup, &AddGroupDialog::groupAdded, this, [this](const QString& g) { groupAdded(g); });
}

// On an already visible window show() sends no new show event, so onOpen is not repeated; raise
// and activateWindow just bring it forward.
void WarehouseScreen::open() {
    show();
    raise();
    activateWindow();
}

void WarehouseScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimized window;
    // only a programmatic show resets the screen.
    if (!event->spontaneous())
        runGuarded(m_prompt, [this] { onOpen(); });
}

void WarehouseScreen::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Only a programmatic hide releases the scanner and resets the shared list; minimizing keeps
    // both.
    if (event->spontaneous())
        return;
    m_screenClaim.reset();
    // The Sale screen shows the first group's goods first: the shared list is left that way.
    runGuarded(m_prompt, [this] {
        Table& groups = m_ctx.goodsGroups;
        groups.clearFilter();
        groups.first();
        // With no groups at all the list is left showing every article.
        if (groups.eof())
            m_ctx.goods.clearFilter();
        else
            m_ctx.goods.setFilter(
                Filter::equal(ShopTables::Goods::group, groups.field(ShopTables::Groups::name)));
    });
}

void WarehouseScreen::onOpen() {
    // emplace replaces any claim still held.
    m_screenClaim.emplace(m_ctx, screenCode);
    m_ctx.goods.clearFilter();
    m_ctx.goods.setSort(ShopTables::Goods::code);
    const QStringList groups = GoodsCatalogue::groupNames(m_ctx.db);
    m_groupList->clear();
    // Entry 0 is the all-groups entry, which chooseGroup reads as no group; the delete list has no
    // such entry, so its indices point straight at group names.
    m_groupList->addItem(WarehouseFilter::allGroups);
    m_groupList->addItems(groups);
    m_deleteGroupList->clear();
    m_deleteGroupList->addItems(groups);
    if (m_addGoods)
        m_addGoods->setGroups(groups);
    // The stock list and the filter go back to their first state, and showFilterChoice then puts
    // the filter's choice into all three controls.
    m_stockList->setCurrentIndex(0);
    m_filter.reset();
    showFilterChoice();
    resetGroupDeletion();
    m_barcode->clear();
    showList();
}

void WarehouseScreen::showFilterChoice() {
    // Writing the search field below would otherwise reach search() through the quick-search field
    // and apply the filter again in the middle of this update.
    m_showingChoice = true;
    m_stockList->setCurrentIndex(static_cast<int>(
        m_filter.kind() == WarehouseFilter::Kind::Stock ? m_filter.stock() : WarehouseFilter::Stock::All));
    // findText gives -1 for a group no longer listed; std::max turns that into 0, the all-groups
    // entry.
    const int group =
        m_filter.kind() == WarehouseFilter::Kind::Group
            ? m_groupList->findText(m_filter.group(), Qt::MatchFixedString | Qt::MatchCaseSensitive)
            : 0;
    m_groupList->setCurrentIndex(std::max(group, 0));
    if (m_search->text() != m_filter.searchText())
        m_search->setText(m_filter.searchText());
    m_showingChoice = false;
}

void WarehouseScreen::applyFilter() {
    m_ctx.goods.setFilter(m_filter.filter());
    showList();
}

// Selecting the row fires currentRowChanged, which moves the cursor to the same record and
// refreshes the panel; the refreshPanel at the end also covers the empty list, where nothing gets
// selected.
void WarehouseScreen::showList() {
    m_model->reload();
    // Record 1 becomes row 0; at eof the row is -1 and the selection is left as it is.
    const int row = m_ctx.goods.eof() ? -1 : m_ctx.goods.recordNumber() - 1;
    if (row >= 0) {
        m_grid->setCurrentIndex(m_model->index(row, 1));
        m_grid->scrollTo(m_model->index(row, 1));
    }
    refreshPanel();
}

void WarehouseScreen::chooseStock(int index) {
    runGuarded(m_prompt, [&] {
        // Out-of-range indices go to the nearest end: -1 becomes 0 and 5 becomes 2.
        m_filter.chooseStock(static_cast<WarehouseFilter::Stock>(std::clamp(index, 0, 2)));
        showFilterChoice();
        applyFilter();
    });
}

void WarehouseScreen::chooseGroup(int index) {
    runGuarded(m_prompt, [&] {
        // Index 0 (all groups) and -1 (no entry) both become an empty group name.
        m_filter.chooseGroup(index <= 0 ? QString() : m_groupList->itemText(index));
        showFilterChoice();
        applyFilter();
    });
}

void WarehouseScreen::search(const QString& text) {
    if (m_showingChoice)
        return;
    runGuarded(m_prompt, [&] {
        // The field got the focus with nothing in it: the list is only read again, the article
        // stays selected.
        if (text.isEmpty() && m_filter.kind() != WarehouseFilter::Kind::Search) {
            showList();
            return;
        }
        // Any other text, an empty one included while a search is on, becomes the filter's search
        // text.
        m_filter.search(text);
        showFilterChoice();
        applyFilter();
    });
}

void WarehouseScreen::refreshPanel() {
    const GoodsCatalogue::ArticlePanel panel = GoodsCatalogue::articlePanel(m_ctx.goods);
    // any is true when the cursor stands on an article; discount, barcode and quantity are only
    // offered then.
    const bool any = !m_ctx.goods.eof();
    showState(m_deleteButton, panel.remove);
    m_groupLabel->setText(panel.group);
    m_pieceLabel->setText(panel.piece);
    m_addedLabel->setText(panel.added);
    m_price->setText(panel.price);
    // setText emits textChanged only when the text differs, so this direct call also updates the
    // button when the text is the same but the list has become empty.
    priceChanged();
    m_discountButton->setText(panel.discountCaption);
    m_discountButton->setEnabled(any);
    m_barcodeButton->setEnabled(any);
    m_changeQuantityAction->setEnabled(any);
}

void WarehouseScreen::priceChanged() {
    ButtonState state = GoodsCatalogue::priceButton(m_price->text());
    // A price the catalogue accepts still leaves the button disabled when there is no current
    // article.
    state.enabled = state.enabled && !m_ctx.goods.eof();
    showState(m_priceButton, state);
}

void WarehouseScreen::changePrice() {
    runGuarded(m_prompt, [this] {
        // The model is not reloaded; repainting the viewport makes the grid read the changed
        // record's cells again.
        m_price->setText(GoodsCatalogue::changePrice(m_ctx.goods, m_price->text()));
        m_grid->viewport()->update();
        m_price->clear();
    });
}

void WarehouseScreen::changeBarcode() {
    runGuarded(m_prompt, [this] {
        GoodsCatalogue::changeBarcode(m_ctx.goods, m_barcode->text());
        m_grid->viewport()->update();
        m_barcode->clear();
    });
}

void WarehouseScreen::switchDiscount() {
    runGuarded(m_prompt, [this] {
        // refreshPanel afterwards gives the discount button its new caption.
        GoodsCatalogue::switchDiscount(m_ctx.goods);
        m_grid->viewport()->update();
        refreshPanel();
    });
}

void WarehouseScreen::removeArticle() {
    runGuarded(m_prompt, [this] {
        // On a refusal the button shows the refusal's caption and the list is kept; otherwise the
        // list is reloaded without the removed record.
        if (const auto refusal = GoodsCatalogue::removeArticle(m_ctx.goods)) {
            showState(m_deleteButton, *refusal);
            return;
        }
        showList();
    });
}

void WarehouseScreen::chooseGroupToDelete(int index) {
    runGuarded(m_prompt, [&] {
        // -1 comes when the list has no entry chosen; nothing is done then.
        if (index < 0)
            return;
        const QString group = m_deleteGroupList->itemText(index);
        // The group's articles are listed, and the group list says so.
        m_filter.chooseGroup(group);
        showFilterChoice();
        applyFilter();
        // The delete button's caption and state come from the catalogue's verdict on this group.
        showState(m_deleteGroupButton, GoodsCatalogue::groupDeletion(m_ctx.db, group));
    });
}

void WarehouseScreen::removeGroup() {
    // Returns at once while the button still shows its prompt.
    if (!m_deleteGroupButton->isEnabled())
        return;
    runGuarded(m_prompt, [this] {
        const QString group = m_deleteGroupList->currentText();
        GoodsCatalogue::removeGroup(m_ctx.db, group);
        const auto dropFrom = [&group](QComboBox* list) {
            // Only an exact, case-sensitive match is removed; a name not found leaves the list
            // alone.
            const int i = list->findText(group, Qt::MatchFixedString | Qt::MatchCaseSensitive);
            if (i >= 0)
                list->removeItem(i);
        };
        dropFrom(m_groupList);
        dropFrom(m_deleteGroupList);
        if (m_addGoods)
            m_addGoods->removeGroup(group);
        // The filter goes back to its first state, so the list does not stay on the deleted group.
        m_filter.reset();
        showFilterChoice();
        applyFilter();
        resetGroupDeletion();
    });
}

void WarehouseScreen::resetGroupDeletion() {
    showState(m_deleteGroupButton, {QStringLiteral("Выберите группу"), false});
}

void WarehouseScreen::groupAdded(const QString& group) {
    // The group checked against here is kept out of both filter lists and the add-goods dialog.
    if (group == ShopTables::passGroup)
        return; // never offered here
    m_groupList->addItem(group);
    m_deleteGroupList->addItem(group);
    if (m_addGoods)
        m_addGoods->appendGroup(group);
}

void WarehouseScreen::sortBy(int column) {
    runGuarded(m_prompt, [&] {
        Table& goods = m_ctx.goods;
        // The current article's code is kept so the cursor can be put back on it after sorting;
        // with no article the code is empty and no locate is tried.
        const QString code = goods.eof() ? QString() : goods.field(ShopTables::Goods::code);
        // The header's section index is the gridColumns index, as the model's columns were built
        // from that list in order.
        goods.setSort(gridColumns()[static_cast<std::size_t>(column)].field);
        if (!code.isEmpty())
            goods.locate(ShopTables::Goods::code, code);
        showList();
    });
}

void WarehouseScreen::changeQuantity() {
    // Does nothing without the dialog or without a current article.
    if (m_changeQuantity == nullptr || m_ctx.goods.eof())
        return;
    m_changeQuantity->run();
    // The dialog left every article listed; the filter lists keep their entries until one is
    // chosen again.
    m_filter.reset();
    runGuarded(m_prompt, [this] { showList(); });
}

void WarehouseScreen::addGoods() {
    if (m_addGoods == nullptr)
        return;
    m_addGoods->run();
    runGuarded(m_prompt, [this] { showList(); });
}

void WarehouseScreen::addGroup() {
    if (m_addGroup != nullptr)
        m_addGroup->run();
}

void WarehouseScreen::putScannedCode(const QString& code) {
    runGuarded(m_prompt, [&] {
        // No article for the code means an empty optional.
        const auto article = GoodsCatalogue::articleOfBarcode(m_ctx.db, code);
        if (!article) {
            // Waiting for "Изменить штрих-код": the list and the selected article stay as they
            // are, so the code goes to the article the receptionist chose.
            m_barcode->setText(code);
            return;
        }
        // Filter and controls are reset and the table filter cleared, so the located article is
        // sure to be in the list.
        m_filter.reset();
        showFilterChoice();
        Table& goods = m_ctx.goods;
        goods.clearFilter();
        goods.locate(ShopTables::Goods::code, *article);
        showList();
        // The dialog opens on the article just located.
        changeQuantity();
    });
}

void WarehouseScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Back from another screen, which may have sold goods or filtered the shared list: show the
    // list as it is now.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible())
        runGuarded(m_prompt, [this] { showList(); });
}

void WarehouseScreen::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Esc clears a search first, then closes the screen.
    if (m_search->hasFocus() && !m_search->text().isEmpty())
        m_search->clear();
    else
        close();
}

// Returns the base result for every event but Enter in the grid, so the price field and the delete
// button still get theirs.
bool WarehouseScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_price && event->type() == QEvent::MouseButtonPress && m_price->text() == kNoPrice)
        m_price->clear(); // a click into the design text empties it for typing
    else if (watched == m_deleteButton && event->type() == QEvent::Enter)
        runGuarded(m_prompt, [this] { refreshPanel(); });
    else if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return and Enter are consumed here (true), so the view's own key handling never sees
        // them.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            changeQuantity();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace helvant
