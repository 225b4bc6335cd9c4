/*
 * Builds the main window by hand: tabs holding the client and journal grids, a scrolled column of
 * bed places, two bars floated over the tabs, menus, status panels and timers. A control is
 * enabled only when setAvailable has marked it and its governing reservable function, if any, is
 * open in m_functionOpen. loginStep either shows the login hook or starts the initialisation
 * timer, and that timer's timeout runs the numbered start-up steps and then emits initialised.
 * layoutRefresh places every part from LayoutRules on resize, show and switches to the journal
 * tab; closeEvent runs the end steps once.
 */
#include "core/ui/MainWindow.h"
#include "core/SharedTables.h"

#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/Decimal.h"
#include "core/LayoutRules.h"
#include "core/Schema.h"
#include "core/ValueText.h"
#include "core/Version.h"
#include "core/ui/CurrencyLabels.h"
#include "core/ui/Guard.h"
#include "core/ui/TableCursorModel.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace helvant {

namespace {

QAction* namedAction(QMenu* menu, const QString& text, const QString& objectName = QString()) {
    QAction* a = menu->addAction(text);
    // With no object name, the action stays unnamed.
    if (!objectName.isEmpty())
        a->setObjectName(objectName);
    return a;
}

QPushButton* namedButton(QWidget* parent, const QString& text, const QString& objectName) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    return b;
}

// The bars get this fixed size through setGeometry in layoutRefresh, not from a layout.
constexpr int kBarWidth = 394;
constexpr int kBarHeight = 26;

// QAction is not a QWidget, so each kind is enabled separately; any other object is left
// untouched.
void setControlEnabled(QObject* control, bool enabled) {
    if (auto* a = qobject_cast<QAction*>(control))
        a->setEnabled(enabled);
    else if (auto* w = qobject_cast<QWidget*>(control))
        w->setEnabled(enabled);
}

} // namespace

MainWindow::MainWindow(AppContext& ctx, Prompt& prompt, CurrencyLabels& currency, QWidget* parent)
    : QMainWindow(parent), m_ctx(ctx), m_prompt(prompt), m_currency(currency) {
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Helvant " HELVANT_VERSION));
    setMinimumSize(900, 550);
    resize(982, 625);

    m_central = new QWidget(this);
    setCentralWidget(m_central);
    buildPages();
    buildBedColumn();
    buildBars();
    buildMenus();
    buildStatusBar();
    buildTimers();
    // This check must follow every build step: it throws logic_error for any item slot or client
    // button left empty. After it, m_governed is filled, and a list's position there is the
    // function's index, used by govern, applyRights and updateEnabled.
    checkControls();
    // The controls each reservable function governs, in the order of the reservable functions.
    m_governed = {{item(Item::JournalDelete)},
                  {item(Item::ClientDiscount)},
                  {clientButton(ClientButton::Delete), item(Item::DeleteClient)},
                  {clientButton(ClientButton::Edit), item(Item::EditClient)},
                  {item(Item::Settings)},
                  {item(Item::Warehouse)},
                  {item(Item::Report), item(Item::Overview)}};

    // The journal shows today; the client list is sorted by number (set up by the context).
    showJournalDay(m_ctx.clock.now().date());
    // The screen is set directly, not through an ActiveScreenScope. The first scope saves it as
    // the screen to restore once every scope has closed.
    m_ctx.activeScreen = 1;
    // Index 0 is the client page, so this shows the client bar and hides the journal bar.
    onTabChanged(0);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildPages() {
    m_pages = new QTabWidget(m_central);
    m_pages->setObjectName(QStringLiteral("PageControl1"));

    m_clientGrid = new QTableView;
    m_clientGrid->setObjectName(QStringLiteral("DBGrid1"));
    m_clientGrid->setAccessibleName(QStringLiteral("Клиенты"));
    m_clientGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_clientGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_clientGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_clientGrid->verticalHeader()->hide();
    m_clientGrid->setWordWrap(false);
    m_clientGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The column order here is the grid's order. Column 0 is the number, which layoutRefresh
    // leaves alone; it sizes columns 1 to 9.
    m_clientModel = new TableCursorModel(m_ctx.clients,
                                         {{ClientTable::number, {}},
                                          {ClientTable::surname, {}},
                                          {ClientTable::firstName, {}},
                                          {ClientTable::patronymic, {}},
                                          {ClientTable::phone, {}},
                                          {ClientTable::birthDate, QStringLiteral("Дата рожд.")},
                                          {ClientTable::pass, QStringLiteral("№ абонемента")},
                                          {ClientTable::card, QStringLiteral("№ Карты")},
                                          {ClientTable::discount, {}},
                                          {ClientTable::added, {}}},
                                         this);
    m_clientGrid->setModel(m_clientModel);

    m_journalGrid = new QTableView;
    m_journalGrid->setObjectName(QStringLiteral("DBGrid2"));
    m_journalGrid->setAccessibleName(QStringLiteral("Журнал"));
    m_journalGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_journalGrid->verticalHeader()->hide();
    m_journalGrid->setWordWrap(false);
    m_journalGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // Column 0 is the time and bed n is column n, which bedCountLayout and layoutRefresh rely on
    // when hiding and sizing by bed number.
    std::vector<TableCursorModel::Column> journalColumns{{JournalTable::time, {}}};
    for (int bed = 1; bed <= kBeds; ++bed)
        journalColumns.push_back({Schema::journalBedField(bed), {}});
    m_journalModel = new TableCursorModel(m_ctx.journal, std::move(journalColumns), this);
    m_journalGrid->setModel(m_journalModel);

    m_pages->addTab(m_clientGrid, QStringLiteral("Клиенты"));
    m_pages->addTab(m_journalGrid, QStringLiteral("Журнал"));
    // The hidden tabs take indexes 2 to 5, after the client page at 0 and the journal at 1, which
    // onTabChanged tests.
    for (const char* hidden : {"Журнал списком", "История действий", "Уведомления", "Настройка"}) {
        const int i = m_pages->addTab(new QWidget, QString::fromUtf8(hidden));
        m_pages->setTabVisible(i, false);
    }
    m_pages->setCurrentIndex(0);
    connect(m_pages, &QTabWidget::currentChanged, this,
            [this](int i) { runGuarded(m_prompt, [&] { onTabChanged(i); }); });
}

void MainWindow::buildBedColumn() {
    m_bedColumn = new QScrollArea(m_central);
    m_bedColumn->setObjectName(QStringLiteral("ScrollBox1"));
    m_bedColumn->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_bedColumn->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_bedColumn->setFrameShape(QFrame::NoFrame);
    m_bedColumn->verticalScrollBar()->setSingleStep(10); // smooth, a few pixels at a time
    m_bedHolder = new QWidget;
    for (int bed = 1; bed <= kBeds; ++bed) {
        auto* place = new QWidget(m_bedHolder);
        place->setObjectName(QStringLiteral("BedPlace%1").arg(bed));
        // Places stack every kBedPanelStep pixels; the width of 300 here is replaced by the
        // holder's width in layoutRefresh.
        place->setGeometry(0, (bed - 1) * LayoutRules::kBedPanelStep, 300, LayoutRules::kBedPanelStep);
        m_bedPlaces[static_cast<std::size_t>(bed - 1)] = place;
    }
    m_bedColumn->setWidget(m_bedHolder);
    // The holder is not resized by the scroll area: layoutRefresh sizes it from the beds in use,
    // so the vertical bar appears once the panels are taller than the column.
    m_bedColumn->setWidgetResizable(false);
}

QList<QPushButton*> MainWindow::makeBar(QWidget*& bar, const QString& name, QWidget* field,
                                        const QList<QPair<QString, QString>>& buttons) {
    bar = new QWidget(m_central);
    bar->setObjectName(name);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    // The field takes all the stretch. The buttons follow in the order given and come back in that
    // order, so callers pick them by position.
    layout->addWidget(field, 1);
    QList<QPushButton*> made;
    for (const auto& [text, objectName] : buttons) {
        made << namedButton(bar, text, objectName);
        layout->addWidget(made.back());
    }
    return made;
}

void MainWindow::buildBars() {
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("Edit1"));
    m_search->setAccessibleName(QStringLiteral("Быстрый поиск клиента"));
    m_search->setPlaceholderText(QStringLiteral("Быстрый поиск"));
    m_search->setClearButtonEnabled(true);
    const QList<QPushButton*> clientButtons =
        makeBar(m_clientBar, QStringLiteral("Panel2"), m_search,
                {{QStringLiteral("Добавить"), QStringLiteral("Button3")},
                 {QStringLiteral("Изменить"), QStringLiteral("Button4")},
                 {QStringLiteral("Удалить"), QStringLiteral("Button7")}});

    m_journalDate = new QDateEdit;
    m_journalDate->setObjectName(QStringLiteral("DateTimePicker1"));
    m_journalDate->setCalendarPopup(true);
    m_journalDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    const auto journalButtons = makeBar(m_journalBar, QStringLiteral("Panel3"), m_journalDate,
                                        {{QStringLiteral("Пред. день"), QStringLiteral("Button1")},
                                         {QStringLiteral("След. день"), QStringLiteral("Button2")},
                                         {QStringLiteral("Сегодня"), QStringLiteral("Button5")}});
    QPushButton* prev = journalButtons[0];
    QPushButton* next = journalButtons[1];
    QPushButton* today = journalButtons[2];

    // Only the date edit calls showJournalDay; the three buttons just change the date, so each
    // path reloads the journal once, through dateChanged.
    connect(m_journalDate, &QDateEdit::dateChanged, this,
            [this](const QDate& d) { runGuarded(m_prompt, [&] { showJournalDay(d); }); });
    connect(prev, &QPushButton::clicked, this,
            [this] { m_journalDate->setDate(m_journalDate->date().addDays(-1)); });
    connect(next, &QPushButton::clicked, this,
            [this] { m_journalDate->setDate(m_journalDate->date().addDays(1)); });
    // "Сегодня" takes the date from the context's clock, not from the system clock.
    connect(today, &QPushButton::clicked, this, [this] { m_journalDate->setDate(m_ctx.clock.now().date()); });

    // Client operations come with their own screens; until then the buttons stay disabled.
    for (int i = 0; i < clientButtons.size(); ++i) {
        // The buttons are kept in bar order for clientButton(), disabled.
        clientButtons[i]->setEnabled(false);
        m_clientButtons.at(static_cast<std::size_t>(i)) = clientButtons[i];
    }
}

QAction* MainWindow::keepItem(Item i, QAction* action) {
    QAction*& slot = m_items[static_cast<std::size_t>(i)];
    // Each item slot is filled once: a second build throws, and checkControls catches a slot never
    // filled.
    if (slot != nullptr)
        throw std::logic_error("a main window item is built twice");
    slot = action;
    return action;
}

void MainWindow::buildMenus() {
    QMenuBar* bar = menuBar();
    QAction* settings = keepItem(Item::Settings, bar->addAction(QStringLiteral("Настройки")));
    settings->setObjectName(QStringLiteral("N15"));
    QMenu* shop = bar->addMenu(QStringLiteral("Магазин"));
    shop->setObjectName(QStringLiteral("N11"));
    keepItem(Item::Warehouse, namedAction(shop, QStringLiteral("Склад"), QStringLiteral("N13")));
    keepItem(Item::ReturnGoods, namedAction(shop, QStringLiteral("Вернуть товар"), QStringLiteral("N14")));
    keepItem(Item::SeniorPassword, namedAction(shop, QStringLiteral("Ввести пароль ст. администратора"),
                                               QStringLiteral("Button8")));
    QAction* report = keepItem(Item::Report, bar->addAction(QStringLiteral("Отчёт")));
    report->setObjectName(QStringLiteral("N18"));
    // The overview of the salon's numbers, under the same right as the reports.
    keepItem(Item::Overview, bar->addAction(QStringLiteral("Обзор")))
        ->setObjectName(QStringLiteral("Overview"));
    QAction* about = keepItem(Item::About, bar->addAction(QStringLiteral("О программе")));
    about->setObjectName(QStringLiteral("N19"));
    // About is the only control this build makes available; every other action here stays disabled
    // by the loop below until setAvailable is called for it.
    connect(about, &QAction::triggered, this, &MainWindow::aboutRequested);
    setAvailable(about);

    m_clientMenu = new QMenu(this);
    m_clientMenu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* sale = keepItem(Item::ClientSale,
                             namedAction(m_clientMenu, QStringLiteral("Продажа"), QStringLiteral("N1")));
    QFont bold = sale->font();
    bold.setBold(true);
    sale->setFont(bold); // the default item
    m_clientMenu->addSeparator();
    keepItem(Item::ClientDiscount,
             namedAction(m_clientMenu, QStringLiteral("Присвоить скидку"), QStringLiteral("N12")));
    keepItem(Item::ClientCard,
             namedAction(m_clientMenu, QStringLiteral("Присвоить № Карты"), QStringLiteral("N24")));
    m_clientMenu->addSeparator();
    keepItem(Item::ClientPasses,
             namedAction(m_clientMenu, QStringLiteral("Абонементы клиента"), QStringLiteral("N26")));
    m_clientMenu->addSeparator();
    keepItem(Item::AddClient,
             namedAction(m_clientMenu, QStringLiteral("Добавить клиента"), QStringLiteral("N27")));
    keepItem(Item::EditClient, namedAction(m_clientMenu, QStringLiteral("Изменить информацию о клиенте"),
                                           QStringLiteral("N28")));
    keepItem(Item::DeleteClient,
             namedAction(m_clientMenu, QStringLiteral("Удалить клиента"), QStringLiteral("N3")));
    connect(m_clientGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { m_clientMenu->popup(m_clientGrid->viewport()->mapToGlobal(p)); });

    m_journalMenu = new QMenu(this);
    m_journalMenu->setObjectName(QStringLiteral("PopupMenu2"));
    QAction* jsale = keepItem(Item::JournalSale,
                              namedAction(m_journalMenu, QStringLiteral("Продажа"), QStringLiteral("N2")));
    jsale->setFont(bold);
    QMenu* move = m_journalMenu->addMenu(QStringLiteral("Перенести в другой солярий"));
    move->setObjectName(QStringLiteral("N5"));
    // The eight entries of the move submenu are fixed, and the whole submenu stays hidden and
    // disabled.
    for (int bed = 1; bed <= 8; ++bed)
        move->addAction(QStringLiteral("Солярий №%1").arg(bed));
    move->menuAction()->setVisible(false);
    move->menuAction()->setEnabled(false);
    keepItem(Item::JournalDelete,
             namedAction(m_journalMenu, QStringLiteral("Удалить запись"), QStringLiteral("N4")));
    keepItem(Item::JournalAdd,
             namedAction(m_journalMenu, QStringLiteral("Добавить запись"), QStringLiteral("N6")));

    // Every action whose screen is not there yet stays disabled rather than doing nothing.
    const QList<QAction*> all =
        menuBar()->actions() + shop->actions() + m_clientMenu->actions() + m_journalMenu->actions();
    for (QAction* a : all)
        if (!a->isSeparator() && !a->menu() && !m_available.contains(a))
            a->setEnabled(false);
}

void MainWindow::checkControls() const {
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i] == nullptr)
            throw std::logic_error("main window item " + std::to_string(i) + " was not built");
    for (QPushButton* b : m_clientButtons)
        if (b == nullptr)
            throw std::logic_error("a client bar button was not built");
}

void MainWindow::buildStatusBar() {
    // Four panels with design minimum widths; the fourth text is right-aligned. A text wider than
    // the minimum widens its panel.
    const std::array<int, 4> widths{120, 220, 300, 110};
    const std::array<QString, 4> texts{kNoLinkText, kScannerOffText, QStringLiteral("Администратор:"),
                                       QStringLiteral("   ")};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(texts[static_cast<std::size_t>(i)]);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        // The designed width, or more when the text needs it in the font at hand.
        label->setMinimumWidth(widths[static_cast<std::size_t>(i)]);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        if (i == 3)
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        statusBar()->addWidget(label);
        m_statusPanels[static_cast<std::size_t>(i)] = label;
    }
    m_databaseStatus = new QLabel;
    m_databaseStatus->setObjectName(QStringLiteral("DatabaseStatus"));
    m_databaseStatus->setFrameShape(QFrame::Panel);
    m_databaseStatus->setFrameShadow(QFrame::Sunken);
    m_databaseStatus->setStyleSheet(QStringLiteral("color: #b00000;"));
    m_databaseStatus->hide();
    // The database panel takes the bar's stretch and stays hidden until setDatabaseStatus gives it
    // text.
    statusBar()->addWidget(m_databaseStatus, 1);
}

void MainWindow::setDatabaseStatus(const QString& text) {
    m_databaseStatus->setText(text);
    m_databaseStatus->setToolTip(text);
    // An empty text hides the panel again, so clearing a status needs no separate call.
    m_databaseStatus->setVisible(!text.isEmpty());
}

QString MainWindow::databaseStatus() const {
    return m_databaseStatus->text();
}

void MainWindow::buildTimers() {
    // The intervals are in milliseconds: the second timer has 180000, three minutes, and is not
    // started here, while the other three start at once.
    const std::array<int, 4> intervals{100, 180000, 100, 300};
    const std::array<bool, 4> running{true, false, true, true};
    for (int i = 0; i < 4; ++i) {
        auto* t = new QTimer(this);
        t->setObjectName(QStringLiteral("Timer%1").arg(i + 1));
        t->setInterval(intervals[static_cast<std::size_t>(i)]);
        m_timers[static_cast<std::size_t>(i)] = t;
        if (running[static_cast<std::size_t>(i)])
            t->start();
    }
    connect(timer(Timer::Initialisation), &QTimer::timeout, this, &MainWindow::initialise);
}

void MainWindow::setAvailable(QObject* control, bool available) {
    if (available)
        m_available.insert(control);
    else
        m_available.remove(control);
    // Availability is stored first, then the enabled state is worked out again from both
    // conditions.
    updateEnabled(control);
}

void MainWindow::govern(int function, QObject* control) {
    const auto f = static_cast<std::size_t>(function);
    // An index past the table grows both vectors. The new function starts closed and opens only
    // when applyRights runs.
    if (m_governed.size() <= f) {
        m_governed.resize(f + 1);
        m_functionOpen.resize(f + 1, false); // locked until the rights are applied, as the others
    }
    m_governed[f].push_back(control);
    updateEnabled(control);
}

int MainWindow::governingFunction(const QObject* control) const {
    if (control == nullptr)
        return -1;
    for (std::size_t i = 0; i < m_governed.size(); ++i)
        if (std::ranges::find(m_governed[i], control) != m_governed[i].end())
            return static_cast<int>(i);
    return -1;
}

void MainWindow::updateEnabled(QObject* control) {
    const int function = governingFunction(control);
    // An ungoverned control depends only on availability. The Settings action belongs to function
    // 4, so it is enabled only when m_functionOpen[4] is true and it is available.
    const bool open = function < 0 || m_functionOpen[static_cast<std::size_t>(function)];
    setControlEnabled(control, open && m_available.contains(control));
}

void MainWindow::setStatusText(Status panel, const QString& text) {
    statusPanel(panel)->setText(text);
}

void MainWindow::setStatusToolTip(Status panel, const QString& text) {
    statusPanel(panel)->setToolTip(text);
}

void MainWindow::repaintStatus(Status panel) {
    statusPanel(panel)->repaint();
}

void MainWindow::loginStep(bool boardFoundAtStart, bool requestInit) {
    runGuarded(m_prompt, [&] {
        // An empty senior password means there is no login. The admin panel is cleared, and, if
        // the board was found at start, the senior password item is hidden and disabled.
        if (m_ctx.params.read(ParamKey::seniorPassword).isEmpty()) {
            setStatusText(Status::Admin, QString());
            if (boardFoundAtStart) {
                QAction* password = item(Item::SeniorPassword);
                password->setEnabled(false);
                password->setVisible(false);
            }
            if (requestInit)
                requestInitialisation();
            return;
        }
        // With a password set, the login hook runs. With no hook, initialisation is started
        // straight away, as if there were no password.
        if (m_steps.showLogin)
            m_steps.showLogin();
        else
            requestInitialisation(); // no login dialog yet: open as without a password
    });
}

QString MainWindow::statusText(Status panel) const {
    return statusPanel(panel)->text();
}

void MainWindow::requestInitialisation() {
    // The timer is started only when idle, so repeated requests do not restart its interval.
    if (!timer(Timer::Initialisation)->isActive())
        timer(Timer::Initialisation)->start();
}

void MainWindow::initialise() {
    runGuarded(m_prompt, [this] { runInitialisationSteps(); });
    // initialised is emitted even when a step threw and its error has been shown.
    emit initialised();
}

void MainWindow::runInitialisationSteps() {
    // Stopping first makes each start of the timer give one run; a later step that throws still
    // leaves the timer stopped.
    timer(Timer::Initialisation)->stop();                       // 1
    // The currency word is read before the other steps; the registered labels and every listener
    // get it at once.
    m_ctx.currencyWord = m_ctx.params.read(ParamKey::currency); // 2
    const bool kzt = m_ctx.isKzt();
    m_currency.apply(kzt);
    for (const auto& l : m_currencyListeners)
        l(kzt);
    // The bed count is read twice: here with a report, and again at step 13 silently, so an
    // unreadable value is reported once per run.
    readBedCount(true);                 // 3
    // Cancel permission is withdrawn for every bed on each run.
    m_ctx.bedCancelAllowed.fill(false); // 4
    if (m_steps.lampCheck)              // 5
        m_steps.lampCheck();
    fillLoginList();             // 6
    readDealerContacts();        // 7
    if (m_steps.showLampWarning) // 8
        m_steps.showLampWarning();
    if (m_steps.openScanner) // 9
        m_steps.openScanner();
    if (m_steps.fillBedPrices) // 10
        m_steps.fillBedPrices();
    if (m_steps.rebuildPassCatalogue) // 11
        m_steps.rebuildPassCatalogue();
    if (m_steps.settingsRightsList) // 12
        m_steps.settingsRightsList();
    readBedCount(false);      // 13
    applyRights();            // 14
    bedCountLayout();         // 15
    if (m_steps.journalCheck) // 16
        m_steps.journalCheck();
    layoutRefresh(); // 17
}

void MainWindow::readBedCount(bool report) {
    try {
        // If parsing fails, the previous bedCount stays.
        m_ctx.bedCount = m_ctx.params.bedCount();
    } catch (const NumberFormatError& e) {
        // The rest of the start-up does not depend on a readable value: the beds in use stay
        // as they are (the start value at the first run) and the run goes on.
        if (report)
            m_prompt.showError(QStringLiteral("%1. Используется значение %2.")
                                   .arg(QString::fromStdString(e.what()))
                                   .arg(m_ctx.bedsInUse()));
    }
}

void MainWindow::fillLoginList() {
    // Filled afresh on every run, so a second run does not list everyone twice.
    m_ctx.loginNames = m_steps.loginNames ? m_steps.loginNames() : QStringList();
}

void MainWindow::readDealerContacts() {
    // A fresh cursor is filtered to the dealer's row and its first match is used. With no match,
    // both texts become empty, so stale contacts do not survive a run.
    Table contacts(m_ctx.db, ContactsTable::name);
    contacts.setFilter(Filter::equal(ContactsTable::who, ContactsTable::dealer));
    contacts.first();
    m_ctx.dealerPhone = contacts.eof() ? QString() : contacts.field(ContactsTable::phone);
    m_ctx.dealerAddress = contacts.eof() ? QString() : contacts.field(ContactsTable::address);
}

void MainWindow::applyRights() {
    // Without a rights rule every function is open.
    const std::vector<bool> open = m_steps.openFunctions ? m_steps.openFunctions() : std::vector<bool>();
    // With open = {true, false} and seven functions, function 1 is closed and 0 and 2 to 6 are
    // open, since indexes past the list count as open.
    for (std::size_t i = 0; i < m_functionOpen.size(); ++i)
        m_functionOpen[i] = i >= open.size() || open[i];
    for (const auto& controls : m_governed)
        for (QObject* control : controls)
            updateEnabled(control);
}

void MainWindow::bedCountLayout() {
    const int n = m_ctx.bedCount;
    for (int bed = 1; bed <= kBeds; ++bed) {
        // Bed 1 is always shown, even for a count of 0; a count of 3 shows places 1 to 3 and
        // journal columns 1 to 3.
        bedPanelPlace(bed)->setVisible(bed == 1 || n >= bed);
        m_journalGrid->setColumnHidden(bed, !(bed == 1 || n >= bed));
    }
    for (const auto& l : m_bedCountListeners)
        l(n);
}

void MainWindow::layoutRefresh() {
    // There is nothing to place before the central widget exists.
    if (m_central == nullptr)
        return;
    const int w = m_central->width();
    const int h = m_central->height();
    const int shown = m_ctx.bedsInUse();
    const int columnWidth = LayoutRules::bedColumnWidth(shown, h);
    // The bed column hugs the right edge, and its width comes from the beds in use and the height.
    const int columnLeft = w - columnWidth;
    m_bedColumn->setGeometry(columnLeft, 0, columnWidth, h);
    // The holder's width is columnWidth - scrollRoom, which is always 310; whatever the column has
    // beyond that is left for the scroll bar.
    const int scrollRoom = columnWidth - 310;
    m_bedHolder->resize(columnWidth - scrollRoom, shown * LayoutRules::kBedPanelStep);
    for (QWidget* place : m_bedPlaces)
        place->resize(m_bedHolder->width(), LayoutRules::kBedPanelStep);

    // The tabs fill what is left of the column; max keeps the width from going negative.
    m_pages->setGeometry(0, 0, std::max(0, columnLeft), h);
    const int barLeft = LayoutRules::barLeft(columnLeft);
    m_clientBar->setGeometry(barLeft, 0, kBarWidth, kBarHeight);
    m_journalBar->setGeometry(barLeft, 0, kBarWidth, kBarHeight);
    m_clientBar->raise();
    // Both bars share one spot over the tabs; onTabChanged shows one at a time, and raise keeps
    // them above the tab widget.
    m_journalBar->raise();

    const int journalWidth = LayoutRules::journalBedColumnWidth(m_journalGrid->width(), shown);
    // Only the columns of beds in use are resized; hidden ones keep their width.
    for (int bed = 1; bed <= shown; ++bed)
        m_journalGrid->setColumnWidth(bed, journalWidth);

    // Never narrower than the column's title.
    const auto clientWidths = LayoutRules::clientColumnWidths(m_clientGrid->width());
    // Columns 1 to 9 are sized from LayoutRules, with clientWidths indexed by column; column 0
    // keeps its width.
    for (int c = 1; c <= 9; ++c)
        m_clientGrid->setColumnWidth(c, std::max(clientWidths[static_cast<std::size_t>(c)],
                                                 m_clientGrid->horizontalHeader()->sectionSizeHint(c)));
}

void MainWindow::onTabChanged(int index) {
    // Only index 1 counts as the journal; every other tab, the hidden ones included, shows the
    // client bar.
    const bool journal = index == 1;
    m_clientBar->setVisible(!journal);
    m_journalBar->setVisible(journal);
    if (journal)
        layoutRefresh();
}

void MainWindow::showJournalDay(const QDate& day) {
    if (m_journalDate->date() != day) {
        // On the first call from the constructor, the edit holds a different date: setDate emits
        // dateChanged, which calls here with the same day, and the filter is applied on that
        // second call.
        m_journalDate->setDate(day); // comes back here through dateChanged
        return;
    }
    // The journal is filtered on its "Дата" field in the stored text form, for example
    // "05.03.2026".
    m_ctx.journal.setFilter(Filter::equal(QStringLiteral("Дата"), ValueText::dateText(day)));
    m_journalModel->reload();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    layoutRefresh();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    layoutRefresh();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // m_ending makes the end steps run only on the first close event. Each step is guarded on its
    // own, so one failing does not stop the rest.
    if (!m_ending) {
        m_ending = true;
        for (const auto& step : m_endSteps)
            runGuarded(m_prompt, step);
    }
    QMainWindow::closeEvent(event);
}

} // namespace helvant
