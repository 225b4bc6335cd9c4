/*
 * Non-modal return screen: three grids of TableCursorModels over GoodsReturn's sales and lines
 * tables and the shared client table, plus a panel for returning from the selected line. A user
 * action goes through act(), moves a table cursor or changes GoodsReturn's filter, then the show*
 * methods reload the models and reselect each table's current record. They run in a fixed chain:
 * showSales then showLines, and showLines then fillPanel, which calls checkReturn. Grid selection
 * signals drive selectClient, selectSale and selectLine. m_showing is raised while the screen
 * moves a grid's selection itself, so those handlers don't treat it as a new choice. Hiding rests
 * the models; showScreen() prepares them again.
 */
#include "shop/ui/ReturnScreen.h"

#include "clients/ClientRegistry.h"
#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/SaleTables.h"
#include "core/SharedTables.h"
#include "core/ui/CurrencyLabels.h"
#include "core/ui/Guard.h"
#include "core/ui/QuickSearchField.h"
#include "core/ui/TableCursorModel.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace helvant {

namespace {

namespace S = SaleTables;

// One grid column: the table field, a caption that may be empty, and a width in pixels.
struct GridColumn {
    QString field;
    QString title;
    int width; // 0: hidden
};

// Builds a read-only grid that selects one whole row. Column c takes the width of columns[c], so
// the same vector must also build the model.
QTableView* makeGrid(const char* objectName, const QString& accessibleName, TableCursorModel* model,
                     const std::vector<GridColumn>& columns) {
    auto* g = new QTableView;
    g->setObjectName(QString::fromLatin1(objectName));
    g->setAccessibleName(accessibleName);
    g->setModel(model);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setWordWrap(false);
    g->verticalHeader()->setVisible(false);
    // Rows are the font's height plus 6 pixels.
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
    g->horizontalHeader()->setHighlightSections(false);
    g->setTabKeyNavigation(false); // Tab moves on to the next control, as in the other screens
    // Only visible columns count toward the width. For the sales columns that is
    // 79+75+75+123+53+121 = 526, plus twice the frame, the scroll bar's extent and 2.
    int width = 2 * g->frameWidth();
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        const int w = columns[static_cast<std::size_t>(c)].width;
        if (w == 0) {
            g->setColumnHidden(c, true);
            continue;
        }
        g->setColumnWidth(c, w);
        width += w;
    }
    // Room for every column and a scroll bar.
    g->setMinimumWidth(width + g->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2);
    return g;
}

TableCursorModel* makeModel(Table& table, const std::vector<GridColumn>& columns, QObject* parent) {
    std::vector<TableCursorModel::Column> fields;
    for (const GridColumn& c : columns)
        fields.push_back({c.field, c.title});
    return new TableCursorModel(table, std::move(fields), parent, TableCursorModel::Start::Resting);
}

// Built once and returned by reference; makeModel and makeGrid both read it, so the model's column
// order and the grid's widths line up.
const std::vector<GridColumn>& salesColumns() {
    static const std::vector<GridColumn> columns{{S::date, {}, 79},   {S::time, {}, 75},
                                                 {S::number, {}, 75}, {S::client, {}, 123},
                                                 {S::total, {}, 53},  {S::admin, {}, 121}};
    return columns;
}

// Time and note have width 0, so they stay in the model but are hidden in the grid.
const std::vector<GridColumn>& lineColumns() {
    static const std::vector<GridColumn> columns{{S::code, {}, 39},
                                                 {S::itemName, {}, 160},
                                                 {S::quantity, QStringLiteral("Кол-во"), 45},
                                                 {S::price, {}, 45},
                                                 {S::discounted, QStringLiteral("Со ск."), 45},
                                                 {S::sum, {}, 45},
                                                 {S::time, {}, 0},
                                                 {S::note, {}, 0}};
    return columns;
}

const std::vector<GridColumn>& clientColumns() {
    static const std::vector<GridColumn> columns{{ClientTable::number, {}, 38},
                                                 {ClientTable::surname, {}, 105},
                                                 {ClientTable::firstName, {}, 101},
                                                 {ClientTable::patronymic, {}, 97},
                                                 {ClientTable::phone, {}, 82},
                                                 {ClientTable::pass, QStringLiteral("№ абон"), 82},
                                                 {ClientTable::card, QStringLiteral("№ Карты"), 77},
                                                 {ClientTable::added, {}, 72}};
    return columns;
}

// The pixmap is 14 pixels square and the button 16, one pixel larger on each side.
constexpr int kIconSize = 14;

// The picture of the client filter: three figures for every client, one for a single client.
QIcon filterIcon(bool allClients) {
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Each figure is a 4-pixel head above a 7-pixel body that ends at y = 13, inside the 14-pixel
    // pixmap. At x = 7 the body ends exactly at the right edge.
    const auto figure = [&p](qreal x, const QColor& colour) {
        p.setBrush(colour);
        p.drawEllipse(QRectF(x + 1.5, 1, 4, 4));
        p.drawRoundedRect(QRectF(x, 6, 7, 7), 2, 2);
    };
    if (allClients) {
        figure(0, QColor(120, 150, 200));
        figure(7, QColor(120, 150, 200));
        // The darker middle figure is drawn last, so it overlaps the other two.
        figure(3.5, QColor(40, 90, 170));
    } else {
        figure(3.5, QColor(40, 90, 170));
    }
    return QIcon(pixmap);
}

QLabel* valueLabel(const char* objectName) {
    auto* l = new QLabel;
    l->setObjectName(QString::fromLatin1(objectName));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// Rows of a grid's current record: the grid follows the cursor without acting on it.
void showCurrent(QTableView* grid, TableCursorModel* model, const Table& table) {
    // Reloaded first, so the model's row count matches the table before a row is looked up.
    model->reload();
    const int current = table.recordNumber();
    if (current > 0) {
        // Records count from 1 and model rows from 0, so record 3 is row 2. A record number of 0
        // or less means none is current. Moving the current index emits currentRowChanged, which
        // is why callers raise m_showing around this call.
        const QModelIndex index = model->index(current - 1, 0);
        grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                           QItemSelectionModel::Rows);
        grid->scrollTo(index);
    } else {
        grid->selectionModel()->clear();
    }
}

bool isEnter(const QKeyEvent* key) {
    // Both the main keyboard's Return and the keypad's Enter count.
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

ReturnScreen::ReturnScreen(AppContext& ctx, Prompt& prompt, CurrencyLabels& currency, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_prompt(prompt), m_return(ctx) {
    setObjectName(QStringLiteral("TForm6"));
    setWindowTitle(QStringLiteral("Возврат товара"));
    setModal(false);
    // A window of its own with minimise and maximise buttons, not a plain dialog frame.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinMaxButtonsHint);

    // The models exist before the build methods run, because makeGrid attaches them to the grids.
    m_salesModel = makeModel(m_return.sales(), salesColumns(), this);
    m_linesModel = makeModel(m_return.lines(), lineColumns(), this);
    m_clientModel = makeModel(m_ctx.clients, clientColumns(), this);
    // A returned or refunded line tells why when the pointer rests on it.
    m_linesModel->setDecorator([this](int row, int, int role) -> QVariant {
        if (role != Qt::ToolTipRole)
            return {};
        try {
            const QString note = m_return.lines().fieldAt(row + 1, S::note);
            return note.isEmpty() ? QVariant() : QVariant(note);
        } catch (const std::exception&) {
            return {};
        }
    });

    auto* top = new QHBoxLayout;
    // buildSales must come before buildLines, which sizes its title from m_picker.
    top->addWidget(buildSales(), 0);
    top->addWidget(buildLines(), 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(buildClients(), 1);
    bottom->addWidget(buildReturnPanel(currency), 0);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom, 1);

    // The order a user tabs through: how the sale is found, the sale, its line, the return.
    setTabOrder(m_allClients, m_byDate);
    setTabOrder(m_byDate, m_picker);
    // The day buttons are not kept in members; they are found by the object names buildSales gave
    // them.
    setTabOrder(m_picker, findChild<QToolButton*>(QStringLiteral("PriorDay")));
    setTabOrder(findChild<QToolButton*>(QStringLiteral("PriorDay")),
                findChild<QToolButton*>(QStringLiteral("NextDay")));
    setTabOrder(findChild<QToolButton*>(QStringLiteral("NextDay")),
                findChild<QToolButton*>(QStringLiteral("Today")));
    setTabOrder(findChild<QToolButton*>(QStringLiteral("Today")), m_salesGrid);
    setTabOrder(m_salesGrid, m_linesGrid);
    setTabOrder(m_linesGrid, m_search);
    setTabOrder(m_search, m_clientGrid);
    setTabOrder(m_clientGrid, m_amount);
    setTabOrder(m_amount, m_reason);
    setTabOrder(m_reason, m_returnButton);

    // wire() comes after every widget and grid exists, since it connects to them and to the grids'
    // selection models.
    wire();
    resize(1010, 690);
}

QWidget* ReturnScreen::buildSales() {
    auto* box = new QWidget;
    auto* title = new QLabel(QStringLiteral("Список продаж:"));
    // The leading blanks leave room for the filter icon that sits on top of the check box.
    m_allClients = new QCheckBox(QStringLiteral("     Все клиенты"));
    m_allClients->setObjectName(QStringLiteral("AllClients"));
    // Nothing is connected yet, so this sets only the widget and GoodsReturn is not told.
    m_allClients->setChecked(true);
    // The picture sits in the blanks before the text and shows the tick's state; a click on it
    // clears the client search.
    m_filterIcon = new QToolButton(m_allClients);
    m_filterIcon->setObjectName(QStringLiteral("FilterIcon"));
    m_filterIcon->setAccessibleName(QStringLiteral("Фильтр клиентов"));
    m_filterIcon->setAutoRaise(true);
    m_filterIcon->setFocusPolicy(Qt::NoFocus);
    m_filterIcon->setIconSize(QSize(kIconSize, kIconSize));
    m_filterIcon->setFixedSize(kIconSize + 2, kIconSize + 2);
    m_filterIcon->setToolTip(QStringLiteral("Показать всех клиентов"));
    m_byDate = new QCheckBox(QStringLiteral("Выбрать дату"));
    m_byDate->setObjectName(QStringLiteral("ChooseDate"));
    m_picker = new QDateEdit;
    m_picker->setObjectName(QStringLiteral("DatePicker"));
    m_picker->setAccessibleName(QStringLiteral("Дата продаж"));
    m_picker->setCalendarPopup(true);
    m_picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // Enabled only while the date tick is on.
    m_picker->setEnabled(false);
    // A desktop's hinted font sets the date a little wider than the hint allows for.
    m_picker->setMinimumWidth(m_picker->sizeHint().width() + 2 * m_picker->fontMetrics().averageCharWidth());
    const auto dayButton = [](const char* name, Qt::ArrowType arrow, const QString& tip) {
        auto* b = new QToolButton;
        b->setObjectName(QString::fromLatin1(name));
        b->setArrowType(arrow);
        b->setToolTip(tip);
        b->setAccessibleName(tip);
        return b;
    };
    QToolButton* prior = dayButton("PriorDay", Qt::LeftArrow, QStringLiteral("Предыдущий день"));
    QToolButton* next = dayButton("NextDay", Qt::RightArrow, QStringLiteral("Следующий день"));
    QToolButton* today = dayButton("Today", Qt::NoArrow, QStringLiteral("Сегодня"));
    // The today button has no arrow, so it shows a dot instead.
    today->setText(QStringLiteral("•"));

    auto* filters = new QHBoxLayout;
    filters->addWidget(title);
    filters->addSpacing(8);
    filters->addWidget(m_allClients);
    filters->addSpacing(8);
    filters->addWidget(m_byDate);
    filters->addWidget(m_picker);
    filters->addWidget(prior);
    filters->addWidget(next);
    filters->addWidget(today);
    filters->addStretch(1);

    m_salesGrid = makeGrid("SalesGrid", QStringLiteral("Список продаж"), m_salesModel, salesColumns());
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(filters);
    layout->addWidget(m_salesGrid, 1);
    return box;
}

QWidget* ReturnScreen::buildLines() {
    auto* box = new QWidget;
    m_linesGrid = makeGrid("LinesGrid", QStringLiteral("Состав продажи"), m_linesModel, lineColumns());
    auto* title = new QLabel(QStringLiteral("Состав продажи:"));
    // As high as the filter row beside it, so both grids start level.
    title->setMinimumHeight(m_picker->sizeHint().height());
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title);
    layout->addWidget(m_linesGrid, 1);
    return box;
}

QWidget* ReturnScreen::buildClients() {
    auto* box = new QWidget;
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("SearchEdit"));
    m_search->setAccessibleName(QStringLiteral("Поиск клиента"));
    // Each search goes through act, the guard every other action uses too.
    m_searchField =
        new QuickSearchField(m_search, [this](const QString& text) { act([&] { search(text); }); });
    m_clientGrid = makeGrid("ClientGrid", QStringLiteral("Клиенты"), m_clientModel, clientColumns());
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Клиенты:")));
    row->addWidget(m_search, 1);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(row);
    layout->addWidget(m_clientGrid, 1);
    return box;
}

QWidget* ReturnScreen::buildReturnPanel(CurrencyLabels& currency) {
    auto* group = new QGroupBox(QStringLiteral("Возврат товара"));
    group->setObjectName(QStringLiteral("ReturnGroup"));
    m_client = valueLabel("ClientValue");
    m_saleNumber = valueLabel("SaleValue");
    m_code = valueLabel("CodeValue");
    m_name = valueLabel("NameValue");
    m_name->setWordWrap(true);
    m_amount = new QLineEdit;
    m_amount->setObjectName(QStringLiteral("AmountEdit"));
    m_amount->setAccessibleName(QStringLiteral("Кол-во для возврата"));
    m_amount->setMaximumWidth(80);
    m_of = valueLabel("OfLabel");
    m_payout = valueLabel("PayoutValue");
    auto* currencyWord = new QLabel(QStringLiteral("руб."));
    currencyWord->setObjectName(QStringLiteral("PayoutCurrency"));
    // The word is handed to currency, which keeps it with the other currency labels.
    currency.add(currencyWord);
    m_reason = new QLineEdit;
    m_reason->setObjectName(QStringLiteral("ReasonEdit"));
    m_reason->setAccessibleName(QStringLiteral("Причина возврата"));
    m_returnButton = new QPushButton(QStringLiteral("Вернуть товар"));
    m_returnButton->setObjectName(QStringLiteral("ReturnButton"));
    m_returnButton->setEnabled(false);
    // The button is not auto-default, so Enter in a field doesn't press it through the dialog; the
    // event filter handles Enter instead.
    m_returnButton->setAutoDefault(false);

    auto* grid = new QGridLayout(group);
    int r = 0;
    const auto addRow = [&](const QString& caption, QWidget* value) {
        grid->addWidget(new QLabel(caption), r, 0, Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(value, r, 1, 1, 2);
        ++r;
    };
    addRow(QStringLiteral("Клиент"), m_client);
    addRow(QStringLiteral("№ продажи"), m_saleNumber);
    addRow(QStringLiteral("Код товара"), m_code);
    addRow(QStringLiteral("Наименование"), m_name);
    grid->addWidget(new QLabel(QStringLiteral("Кол-во для возврата")), r, 0);
    grid->addWidget(m_amount, r, 1);
    grid->addWidget(m_of, r, 2);
    ++r;
    grid->addWidget(new QLabel(QStringLiteral("Выдать")), r, 0);
    grid->addWidget(m_payout, r, 1);
    grid->addWidget(currencyWord, r, 2);
    ++r;
    grid->addWidget(new QLabel(QStringLiteral("Причина возврата:")), r, 0, 1, 3);
    ++r;
    grid->addWidget(m_reason, r, 0, 1, 3);
    ++r;
    // An empty stretching row pushes the button down to the panel's bottom edge.
    grid->setRowStretch(r, 1);
    ++r;
    grid->addWidget(m_returnButton, r, 0, 1, 3, Qt::AlignRight);
    grid->setColumnStretch(2, 1);
    group->setMinimumWidth(300);
    return group;
}

void ReturnScreen::wire() {
    connect(m_allClients, &QCheckBox::toggled, this, [this](bool on) {
        // GoodsReturn gets the new tick before the relist, so the list uses it. The icon is
        // redrawn outside act, so it follows the tick even if listing fails.
        m_return.setAllClients(on);
        showFilterIcon();
        act([this] { listSales(); });
    });
    connect(m_filterIcon, &QToolButton::clicked, m_search, &QLineEdit::clear);
    connect(m_byDate, &QCheckBox::toggled, this, [this](bool on) {
        m_return.setByDate(on);
        m_picker->setEnabled(on);
        act([this] { listSales(); });
    });
    connect(m_picker, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        // showSales sets the picker's date while m_showing is raised; without this check that
        // would relist sales.
        if (m_showing)
            return;
        act([&] {
            m_return.setDay(Date::fromDmy(d.day(), d.month(), d.year()));
            listSales();
        });
    });
    // After the day move, showSales reloads the grids from GoodsReturn's tables and sets the
    // picker to the new day without relisting.
    const auto dayButton = [this](const char* name, void (GoodsReturn::*move)()) {
        connect(findChild<QToolButton*>(QString::fromLatin1(name)), &QToolButton::clicked, this,
                [this, move] {
                    act([&] {
                        (m_return.*move)();
                        showSales();
                    });
                });
    };
    dayButton("PriorDay", &GoodsReturn::priorDay);
    dayButton("NextDay", &GoodsReturn::nextDay);
    dayButton("Today", &GoodsReturn::today);

    // A click, a key or the wheel moves the current row; whichever it was, the lists follow.
    const auto follow = [this](QTableView* grid, void (ReturnScreen::*select)(int)) {
        connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this, select](const QModelIndex& current) {
                    if (!m_showing && current.isValid())
                        act([&] { (this->*select)(current.row()); });
                });
    };
    follow(m_clientGrid, &ReturnScreen::selectClient);
    follow(m_salesGrid, &ReturnScreen::selectSale);
    follow(m_linesGrid, &ReturnScreen::selectLine);

    // textEdited fires only for user typing, so fillPanel's setText doesn't re-enter here;
    // fillPanel calls checkReturn itself.
    connect(m_amount, &QLineEdit::textEdited, this, [this] { act([this] { checkReturn(); }); });
    connect(m_reason, &QLineEdit::textEdited, this, [this] { act([this] { checkReturn(); }); });
    connect(m_returnButton, &QPushButton::clicked, this, [this] { act([this] { returnGoods(); }); });
    // The check box is watched for its size and visibility; the other three are watched for key
    // presses.
    for (QWidget* w : {static_cast<QWidget*>(m_amount), static_cast<QWidget*>(m_reason),
                       static_cast<QWidget*>(m_search), static_cast<QWidget*>(m_allClients)})
        w->installEventFilter(this);
    showFilterIcon();
}

void ReturnScreen::act(const std::function<void()>& work) {
    // All user-triggered work goes through runGuarded with the screen's prompt.
    runGuarded(m_prompt, work);
}

void ReturnScreen::prepare() {
    // The day is reset to today at every opening, whatever day was shown before.
    m_return.setDay(m_ctx.clock.today());
    // The first opening lists the sales the ticks start with; later ones keep the list.
    if (m_return.listed())
        m_return.listLines();
    else
        m_return.listSales();
    showSales();
    // The client grid is reloaded too, since the shared client list may have moved while the
    // screen was hidden.
    showClients();
}

void ReturnScreen::showScreen() {
    act([this] { prepare(); });
    show();
    raise();
    activateWindow();
    // Focus starts in the sales grid, the first thing a user picks.
    m_salesGrid->setFocus();
}

void ReturnScreen::hideEvent(QHideEvent* event) {
    for (TableCursorModel* model : {m_salesModel, m_linesModel, m_clientModel})
        model->rest();
    QDialog::hideEvent(event);
}

void ReturnScreen::listSales() {
    m_return.listSales();
    showSales();
}

void ReturnScreen::showSales() {
    const Date& day = m_return.day();
    // The previous flag is restored rather than cleared, so a show nested inside another one keeps
    // the outer call's protection.
    const bool wasShowing = std::exchange(m_showing, true);
    m_picker->setDate(QDate(day.year(), day.month(), day.day()));
    showCurrent(m_salesGrid, m_salesModel, m_return.sales());
    m_showing = wasShowing;
    showLines();
}

void ReturnScreen::showLines() {
    const bool wasShowing = std::exchange(m_showing, true);
    showCurrent(m_linesGrid, m_linesModel, m_return.lines());
    m_showing = wasShowing;
    fillPanel();
}

void ReturnScreen::fillPanel() {
    const GoodsReturn::Panel p = m_return.panel();
    m_client->setText(p.client);
    m_saleNumber->setText(p.saleNumber);
    m_code->setText(p.code);
    m_name->setText(p.name);
    m_amount->setText(p.quantity);
    // "из" and the sold quantity appear only while a line is current; eof means none is.
    m_of->setText(m_return.lines().eof() ? QString() : QStringLiteral("из ") + p.quantity);
    m_payout->setText(p.sum);
    // The reason is cleared on every change of line, so it never carries over to another line.
    m_reason->clear();
    checkReturn();
}

void ReturnScreen::showClients() {
    const bool wasShowing = std::exchange(m_showing, true);
    showCurrent(m_clientGrid, m_clientModel, m_ctx.clients);
    m_showing = wasShowing;
}

void ReturnScreen::search(const QString& text) {
    // quickSearch works on the shared client table, so the main window is told through the
    // callback before sales are relisted.
    ClientRegistry::quickSearch(m_ctx.clients, text);
    showClients();
    if (m_clientListChanged)
        m_clientListChanged();
    // The selected client may be another one now.
    listSales();
}

void ReturnScreen::selectClient(int row) {
    // Grid rows count from 0 and records from 1.
    m_ctx.clients.moveTo(row + 1);
    listSales();
}

void ReturnScreen::selectSale(int row) {
    m_return.sales().moveTo(row + 1);
    // The new sale's lines are listed before showLines reloads that grid and refills the panel.
    m_return.listLines();
    showLines();
}

void ReturnScreen::selectLine(int row) {
    m_return.lines().moveTo(row + 1);
    fillPanel();
}

void ReturnScreen::checkReturn() {
    // An empty result means the amount or reason doesn't allow a return; the button is disabled.
    const auto payout = m_return.payout(m_amount->text(), m_reason->text());
    m_returnButton->setEnabled(payout.has_value());
    // While the check fails "Выдать" keeps the last figure it showed.
    if (payout)
        m_payout->setText(formatAmount(*payout));
}

void ReturnScreen::returnGoods() {
    // A false result leaves every grid and the panel as they were.
    if (!m_return.returnGoods(m_amount->text(), m_reason->text()))
        return;
    // The sale's total and the line changed; the panel shows the line as it now is, so the same
    // figures can't be returned twice.
    const bool wasShowing = std::exchange(m_showing, true);
    showCurrent(m_salesGrid, m_salesModel, m_return.sales());
    // Both grids are reshown while m_showing is raised, so reselecting the current rows doesn't
    // call selectSale and relist the lines.
    showCurrent(m_linesGrid, m_linesModel, m_return.lines());
    m_showing = wasShowing;
    fillPanel();
}

bool ReturnScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_allClients) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            placeFilterIcon();
        // For the check box only resizes and shows matter; every event passes on to the base
        // class.
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == m_search) {
            if (key->key() == Qt::Key_Escape && !m_search->text().isEmpty()) {
                m_search->clear();
                // Escape on an empty search is not consumed here and is left to the dialog.
                return true;
            }
            if (isEnter(key)) {
                // Enter in the search moves on to the client grid to pick from the results.
                m_clientGrid->setFocus();
                return true;
            }
        } else if (isEnter(key)) {
            // Enter in the amount or the reason returns the goods once the check allows it.
            if (m_returnButton->isEnabled())
                m_returnButton->click();
            // Enter is consumed even while the button is disabled, so it never reaches the
            // dialog's own key handling.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ReturnScreen::changeEvent(QEvent* event) {
    // The main window may have searched or moved the shared client list meanwhile.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        act([this] { showClients(); });
    QDialog::changeEvent(event);
}

void ReturnScreen::showFilterIcon() {
    m_filterIcon->setIcon(filterIcon(m_allClients->isChecked()));
    placeFilterIcon();
}

void ReturnScreen::placeFilterIcon() {
    QStyleOptionButton option;
    option.initFrom(m_allClients);
    const QRect text =
        m_allClients->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, m_allClients);
    // The icon sits 1 pixel inside the left edge of the box's text area, over the leading blanks,
    // and is centred vertically. With a 22-pixel box and the 16-pixel button, y = 3.
    m_filterIcon->move(text.left() + 1, (m_allClients->height() - m_filterIcon->height()) / 2);
}

} // namespace helvant
