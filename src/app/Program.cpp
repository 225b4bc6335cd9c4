/*
 * Program::start opens the database, builds the AppContext that every screen shares, and creates
 * all screens and services, then joins them with callbacks and Qt connections. Inside
 * createScreens the board chain is built first: BoardLink feeds discovery and a requester, a
 * LinkWatchdog wraps that requester, and BedPoll and CancelDialog both send through the wrapped
 * one. The screens come next, then the wire* helpers hook each subsystem to the main window's menu
 * items, initialisation steps and program-end steps. A server database adds connection keeping and
 * board sharing, and a local one adds backups. Each helper reads members that earlier steps set,
 * so the call order must stay as it is.
 */
#include "app/Program.h"

#include "admin/Administrators.h"
#include "admin/Rights.h"
#include "admin/ui/AccessControl.h"
#include "admin/ui/AdministratorsTab.h"
#include "admin/ui/LoginDialog.h"
#include "admin/ui/SeniorPasswordDialog.h"
#include "backup/BackupService.h"
#include "backup/ui/BackupStatusLabel.h"
#include "backup/ui/RestoreDialog.h"
#include "beds/BedPoll.h"
#include "beds/BoardShare.h"
#include "beds/BoardShareService.h"
#include "beds/ui/BedColumn.h"
#include "beds/ui/BedPanel.h"
#include "beds/ui/BedsTab.h"
#include "beds/ui/CancelDialog.h"
#include "beds/ui/LampWarningDialog.h"
#include "beds/ui/LampsTab.h"
#include "board/BoardDiscovery.h"
#include "board/BoardFrame.h"
#include "board/BoardLink.h"
#include "board/BoardRequester.h"
#include "board/LinkWatchdog.h"
#include "board/ui/BoardLinkStatus.h"
#include "board/ui/BoardNotFoundDialog.h"
#include "board/ui/BoardStartup.h"
#include "clients/ui/CardNumberDialog.h"
#include "clients/ui/ChooseClientDialog.h"
#include "clients/ui/ClientDialog.h"
#include "clients/ui/ClientTab.h"
#include "clients/ui/DiscountDialog.h"
#include "core/AppContext.h"
#include "core/ConnectionKeeper.h"
#include "core/Database.h"
#include "core/InstallSettings.h"
#include "core/ui/AboutScreen.h"
#include "core/ui/CurrencyLabels.h"
#include "core/ui/Guard.h"
#include "core/ui/MainWindow.h"
#include "core/ui/Prompt.h"
#include "core/ui/TableCursorModel.h"
#include "journal/ui/JournalTab.h"
#include "journal/ui/JournalUpdateDialog.h"
#include "passes/ExpiredPassMarks.h"
#include "passes/PassCatalogue.h"
#include "passes/ui/ClientPassesWindow.h"
#include "passes/ui/IssuePassDialog.h"
#include "passes/ui/PassTypesTab.h"
#include "reports/ui/OverviewScreen.h"
#include "reports/ui/ReportsScreen.h"
#include "sales/SalePosting.h"
#include "sales/ui/CumulativeDiscountsTab.h"
#include "sales/ui/QuantityDialog.h"
#include "sales/ui/SaleScreen.h"
#include "scanner/ScannerChoice.h"
#include "scanner/ScannerDispatch.h"
#include "scanner/ScannerLink.h"
#include "scanner/ui/ScannerTab.h"
#include "settings/ui/SettingsScreen.h"
#include "shop/ui/AddGoodsDialog.h"
#include "shop/ui/AddGroupDialog.h"
#include "shop/ui/ChangeQuantityDialog.h"
#include "shop/ui/ReturnScreen.h"
#include "shop/ui/WarehouseScreen.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>

#include <functional>

namespace helvant {

// prompt is captured by reference in callbacks the Program keeps, so the Prompt passed here must
// outlive the returned Program.
std::unique_ptr<Program> Program::start(InstallSettings& settings, const Clock& clock, Prompt& prompt,
                                        TimeSource time) {
    // Plain new is used because the constructor is private, and std::make_unique could not reach
    // it.
    std::unique_ptr<Program> p(new Program);
    // started is false when runGuarded reports that the block did not finish. The half-built
    // Program is then destroyed as p goes out of scope.
    const bool started = runGuarded(prompt, [&] {
        const DatabaseLocation location = settings.databaseLocation();
        // The Database is opened with station access and the caller's TimeSource. Its clock(), not
        // the clock given here, then feeds the context.
        p->m_db = std::make_unique<Database>(location, clock, Database::Access::Station, time);
        // Every screen and service tells the time by the database's clock: the server's, when
        // the stations follow it.
        p->m_ctx = std::make_unique<AppContext>(*p->m_db, p->m_db->clock(), settings);
        // createScreens needs m_ctx, so it must come after the context is built.
        p->createScreens(prompt);
        // A server database never gets m_backup or m_restore, and a local one never gets m_keeper
        // or m_boardShare. Their accessors in the header then dereference an empty pointer.
        if (location.isServer()) {
            p->keepServerConnection();
            p->shareBoard(prompt);
        }
        // The program's backups copy its database file; a server database is backed up on its server.
        if (!location.isServer())
            p->wireBackups(settings, clock, prompt);
    });
    return started ? std::move(p) : nullptr;
}

// Defining the destructor here, where every member type is complete, lets the unique_ptr members
// of forward-declared classes be deleted.
Program::~Program() = default;

void Program::createScreens(Prompt& prompt) {
    // The acceptor is set before the poll or any screen exists, so every command queued later is
    // checked by BoardFrame::isSendable.
    m_ctx->pendingCommand.setAcceptor(&BoardFrame::isSendable);
    m_currency = std::make_unique<CurrencyLabels>();
    m_boardLink = std::make_unique<BoardLink>();
    m_discovery = std::make_unique<BoardDiscovery>(*m_boardLink);
    m_requester = std::make_unique<BoardLinkRequester>(*m_boardLink);
    // The watchdog reads the context's clock, so on a server database it times answers by the
    // server's time.
    m_watchdog = std::make_unique<LinkWatchdog>(m_ctx->clock);
    // The poll and the cancel dialog get this wrapper, not m_requester, so their requests pass
    // through the watchdog.
    m_watchedRequester = std::make_unique<WatchedRequester>(*m_requester, *m_watchdog);
    m_poll = std::make_unique<BedPoll>(*m_ctx, *m_watchedRequester);
    m_scanner = std::make_unique<ScannerLink>();
    m_scannerDispatch = std::make_unique<ScannerDispatch>(*m_ctx);
    // The order in which the screens come into being. Later screens slot in at their place:
    //  1 TForm1 main window         2 TForm2 Settings           3 TForm3 Reports
    //  4 TForm4 client              5 TForm5 board not found    6 TForm8 add goods
    //  7 TForm10 About              8 TForm11 login             9 TForm14 lamp warning
    // 10 TForm15 Sale              11 TForm16 Warehouse        12 TForm6 goods return
    // 13 TForm7 cancel session     14 TForm9 issue a pass      15 TForm12 goods quantity
    // 16 TForm13 client discount   17 TForm17 card number      18 TForm18 senior password
    // 19 TForm19 choose client     20 TForm20 goods group      21 TForm21 goods quantity change
    // 22 TForm22 client's passes   23 TForm23 journal update progress
    m_mainWindow = std::make_unique<MainWindow>(*m_ctx, prompt, *m_currency);
    // createSettingsTabs runs right after this because it adds tabs to m_settings. It also needs
    // m_scanner, created above.
    m_settings = std::make_unique<SettingsScreen>(*m_ctx, prompt, m_mainWindow.get());
    createSettingsTabs(prompt);
    m_reports = std::make_unique<ReportsScreen>(*m_ctx, prompt, m_mainWindow.get());
    m_overview = std::make_unique<OverviewScreen>(*m_ctx, prompt, m_mainWindow.get());
    m_clientDialog = std::make_unique<ClientDialog>(*m_ctx, prompt);
    // Centred on the main window.
    m_boardDialog = std::make_unique<BoardNotFoundDialog>(*m_discovery, m_mainWindow.get());
    m_addGoods = std::make_unique<AddGoodsDialog>(*m_ctx, prompt, *m_currency);
    m_about = std::make_unique<AboutScreen>(*m_ctx, m_mainWindow.get());
    m_loginDialog = std::make_unique<LoginDialog>(*m_ctx, prompt, m_mainWindow.get());
    m_lampWarning = std::make_unique<LampWarningDialog>();
    m_sale = std::make_unique<SaleScreen>(*m_ctx, prompt, *m_currency, m_mainWindow.get());
    m_warehouse = std::make_unique<WarehouseScreen>(*m_ctx, prompt, m_mainWindow.get());
    m_return = std::make_unique<ReturnScreen>(*m_ctx, prompt, *m_currency, m_mainWindow.get());
    m_issuePass = std::make_unique<IssuePassDialog>(*m_ctx, prompt, m_mainWindow.get());
    // The quantity dialog is parented to the sale screen and handed to it two lines below. m_sale
    // must therefore exist first.
    m_quantity = std::make_unique<QuantityDialog>(m_sale.get());
    m_cancelDialog = std::make_unique<CancelDialog>(*m_ctx, *m_watchedRequester, prompt, m_mainWindow.get());
    m_sale->setQuantityDialog(m_quantity.get());
    m_discountDialog = std::make_unique<DiscountDialog>(*m_ctx, prompt);
    m_cardNumberDialog = std::make_unique<CardNumberDialog>(*m_ctx, prompt);
    m_seniorDialog = std::make_unique<SeniorPasswordDialog>(*m_ctx, prompt, m_mainWindow.get());
    // The choose-client dialog shows the main window's own client model, not a copy. Both lists
    // therefore read the same rows.
    m_chooseClient =
        std::make_unique<ChooseClientDialog>(*m_ctx, prompt, *m_clientDialog, *m_mainWindow->clientModel());
    m_addGroup = std::make_unique<AddGroupDialog>(*m_ctx, prompt, m_warehouse.get());
    m_changeQuantity = std::make_unique<ChangeQuantityDialog>(*m_ctx, prompt, m_warehouse.get());
    m_clientPasses = std::make_unique<ClientPassesWindow>(*m_ctx, prompt, m_mainWindow.get());
    m_journalUpdate = std::make_unique<JournalUpdateDialog>(m_mainWindow.get());
    // The main window owns these controllers, so only raw pointers are kept; none of them is
    // deleted here.
    m_clientTab = new ClientTab(*m_ctx, *m_mainWindow, prompt, *m_clientDialog, *m_discountDialog,
                                *m_cardNumberDialog, *m_chooseClient);
    m_bedColumn = new BedColumn(*m_ctx, *m_mainWindow, *m_poll, *m_currency, *m_lampWarning, prompt);
    // The reset button is disabled only when the cancel dialog's run returns true. Otherwise the
    // panel is left as it was.
    m_bedColumn->openCancel = [this](int bed) {
        // The button goes off at once; the next poll of the bed shows the rest.
        if (m_cancelDialog->run(bed))
            m_bedColumn->panel(bed)->resetButton()->setEnabled(false);
    };
    m_boardStartup = new BoardStartup(*m_ctx, *m_mainWindow, *m_discovery, *m_boardDialog, prompt);
    // No pointer to the link status is kept. It works only through the references and parent given
    // here.
    new BoardLinkStatus(*m_ctx, *m_mainWindow, *m_boardLink, *m_watchdog);
    m_journalTab = new JournalTab(*m_ctx, *m_mainWindow, prompt, *m_journalUpdate);
    // wireJournal uses the journal tab, bed column, choose-client dialog and client tab, all
    // created above.
    wireJournal(prompt);
    m_clientTab->setShowPasses([this] { m_clientPasses->run(); });
    // Both grids of the client list mark the clients whose pass has run out.
    m_clientTab->setRowMarks(std::make_unique<ExpiredPassMarks>(m_ctx->db, m_ctx->clients, m_ctx->clock));
    m_chooseClient->setRowMarks(std::make_unique<ExpiredPassMarks>(m_ctx->db, m_ctx->clients, m_ctx->clock));
    m_mainWindow->setAvailable(m_mainWindow->item(MainWindow::Item::ClientPasses));
    // The board link's port is closed as one of the main window's program-end steps.
    m_mainWindow->addProgramEndStep([this] { m_boardLink->closeLink(); });
    // Each wire* call below only hooks objects that already exist. wireScanner, for one, needs
    // m_scannerTab from createSettingsTabs.
    wireInitialisation();
    wireAccess(prompt);
    wireScanner(prompt);
    wireSettings();
    wireReturn();
    wireWarehouse();

    // "Отчёт" opens the Reports screen, "Обзор" the overview; applyRights governs both with the
    // reports right.
    openFromItem(MainWindow::Item::Report, m_reports.get());
    openFromItem(MainWindow::Item::Overview, m_overview.get());

    m_clientTab->setOpenSale([this] { m_sale->openSale(); });
    m_journalTab->setOpenSale([this](int bookedBed) { m_sale->openSale(bookedBed); });
    m_sale->setIssuePass([this](const PassOffer& offer) { m_issuePass->openFor(offer); });
    // postSale writes the sale state. A result with minutes > 0 names a bed, and that bed's panel
    // shows the client label at once. The result is returned to the sale screen.
    m_sale->setPostSale([this, &prompt] {
        const PostedSale posted = postSale(*m_ctx, m_sale->state());
        if (posted.minutes > 0)
            m_bedColumn->panel(posted.bed)->setClientLabel(posted.clientLabel);
        // When the station holding the board does not answer, the sale is still posted and the
        // user is only told.
        if (posted.ownerSilent)
            prompt.showInfo(BoardShare::ownerSilentText);
        return posted;
    });
    QObject::connect(m_issuePass.get(), &IssuePassDialog::passAdded, m_sale.get(),
                     [this] { m_sale->passAdded(); });
    m_mainWindow->setAvailable(m_mainWindow->item(MainWindow::Item::ClientSale));
    // The sale screen follows each change of the bed count reported by the main window.
    m_mainWindow->addBedCountListener([this](int bedCount) { m_sale->applyBedCount(bedCount); });

    QObject::connect(m_mainWindow.get(), &MainWindow::aboutRequested, m_about.get(), [this] {
        m_about->show();
        m_about->raise();
    });
}

// setAvailable is called before the click is wired. Because the window is the connection's
// context, the connection ends when that window is destroyed.
void Program::openFromItem(MainWindow::Item item, QWidget* window) {
    QAction* action = m_mainWindow->item(item);
    m_mainWindow->setAvailable(action);
    QObject::connect(action, &QAction::triggered, window, [window] {
        window->show();
        window->raise();
        window->activateWindow();
    });
}

void Program::wireJournal(Prompt& prompt) {
    // Cancelling the chooser gives nullopt; otherwise the journal receives only the chosen
    // client's label.
    m_journalTab->setChooseClient([this](const QString& caption) -> std::optional<QString> {
        const auto chosen = m_chooseClient->choose(caption);
        if (!chosen)
            return std::nullopt;
        return chosen->label;
    });
    m_journalTab->setShowNextBooking(
        [this](int bed, const QString& text) { m_bedColumn->panel(bed)->setNextBooking(text); });
    m_journalTab->setShowAllClients([this] { m_mainWindow->searchField()->clear(); });
    m_journalTab->setClientLocated([this] { m_clientTab->refresh(); });
    // Beds are numbered from 1 to kMaxBeds inclusive, and one connection is made per panel. The
    // panel's next-booking text is read at the time of the double click, not when wired.
    for (int bed = 1; bed <= kMaxBeds; ++bed) {
        BedPanel* panel = m_bedColumn->panel(bed);
        QObject::connect(panel, &BedPanel::nextBookingDoubleClicked, m_journalTab,
                         guarded(prompt, [this, panel, bed] {
                             m_journalTab->saleFromNextBookingLine(panel->nextBooking(), bed);
                         }));
    }
}

void Program::wireInitialisation() {
    auto& steps = m_mainWindow->steps();
    // Every run of the initialisation clears the beds' cancel flags; the poll may have been at
    // work before the first one.
    QObject::connect(m_mainWindow.get(), &MainWindow::initialised, m_mainWindow.get(),
                     [this] { m_poll->cancelFlagsCleared(); });
    steps.journalCheck = [this] {
        m_journalTab->check();
    };
    // The port and speed come from the scanner choice stored in the parameters at the time this
    // step runs.
    steps.openScanner = [this] {
        const ScannerChoice choice = ScannerChoice::stored(m_ctx->params);
        m_scanner->openScanner(choice.port, choice.speed);
    };
    steps.loginNames = [this] {
        return Administrators::loginNames(*m_db);
    };
    steps.rebuildPassCatalogue = [this] {
        PassCatalogue::rebuild(*m_db);
    };
    // Also sets the bed count, currency and scanner choices from the settings record.
    steps.settingsRightsList = [this] {
        m_settings->fillFromSettings();
    };
    steps.openFunctions = [this] {
        // Rights::Flags is copied element by element into the vector<bool> that the main window's
        // step returns.
        const Rights::Flags open = Rights::openFunctions(m_ctx->seniorUnlocked, m_ctx->params);
        return std::vector<bool>(open.begin(), open.end());
    };
}

void Program::wireAccess(Prompt& prompt) {
    MainWindow* w = m_mainWindow.get();
    // AccessControl gets three callbacks: one writing the Admin status text, one asking for a new
    // initialisation, and one applying the rights again.
    m_access = new AccessControl(
        *m_ctx, prompt, *w, *w->item(MainWindow::Item::SeniorPassword), *m_loginDialog, *m_seniorDialog,
        {[w](const QString& text) { w->setStatusText(MainWindow::Status::Admin, text); },
         [w] { w->requestInitialisation(); },
         [w] {
             w->applyRights();
         }});
    // The login list is refilled after every initialisation, since the administrators may have
    // changed.
    QObject::connect(w, &MainWindow::initialised, m_access, [this] { m_access->fillLoginList(); });
    w->steps().showLogin = [this] {
        m_access->showLogin();
    };
    // AccessControl's own program-end work is added as one of the main window's end steps.
    w->addProgramEndStep([this] { m_access->programEnd(); });
}

void Program::wireScanner(Prompt& prompt) {
    // The board link's port is never opened for the scanner as well.
    m_scanner->setHeldByBoard([this](const QString& portName) {
        // A port counts as held only while the board link is open and samePort matches its name. A
        // closed board link frees the port for the scanner.
        return m_boardLink->isOpen() && ScannerLink::samePort(portName, m_boardLink->portName());
    });
    QObject::connect(m_scanner.get(), &ScannerLink::openChanged, m_mainWindow.get(), [this](bool open) {
        m_mainWindow->setStatusText(MainWindow::Status::Scanner,
                                    open ? MainWindow::kScannerOnText : MainWindow::kScannerOffText);
    });
    // Every scanned code goes through ScannerDispatch, which chooses the target screen.
    QObject::connect(m_scanner.get(), &ScannerLink::codeScanned, m_mainWindow.get(),
                     [this](const QString& code) { m_scannerDispatch->dispatch(code); });

    // Where each screen's scanned codes go; a screen that takes codes adds its line here. While
    // a modal dialog is open, only that dialog takes codes.
    ScannerDispatch& d = *m_scannerDispatch;
    // The front dialog is Qt's active modal widget, so while a modal dialog is up only its target
    // can get codes.
    d.setFrontDialog([] { return QApplication::activeModalWidget(); });
    // A code that finds a client the client tab can show opens a sale for that client. A code with
    // no client does nothing, and errors go to prompt.
    d.setTarget(ScannerDispatch::mainWindowScreen, m_mainWindow.get(), [this, &prompt](const QString& code) {
        runGuarded(prompt, [&] {
            const auto client = ScannerDispatch::clientOfCode(*m_db, code);
            if (client && m_clientTab->showClient(*client))
                m_clientTab->openSale();
        });
    });
    // Codes scanned on the Settings screen go to its scanner tab, not to the screen itself.
    d.setTarget(SettingsScreen::screenCode, m_settings.get(),
                [this](const QString& code) { m_scannerTab->putScannedCode(code); });
    d.setTarget(ClientDialog::screenCode, m_clientDialog.get(),
                [this](const QString& code) { m_clientDialog->putScannedCode(code); });
    d.setTarget(SaleScreen::screenCode, m_sale.get(),
                [this](const QString& code) { m_sale->putScannedCode(code); });
    d.setTarget(WarehouseScreen::screenCode, m_warehouse.get(),
                [this](const QString& code) { m_warehouse->putScannedCode(code); });
    d.setTarget(AddGoodsDialog::screenCode, m_addGoods.get(),
                [this](const QString& code) { m_addGoods->putScannedCode(code); });
    d.setTarget(IssuePassDialog::screenCode, m_issuePass.get(),
                [this](const QString& code) { m_issuePass->putScannedCode(code); });
    d.setTarget(CardNumberDialog::screenCode, m_cardNumberDialog.get(),
                [this](const QString& code) { m_cardNumberDialog->putScannedCode(code); });
}

// Each tab is registered with its widget, caption, an open action and a fill-from-settings action,
// and {} marks an action the tab lacks. The tabs appear in the order of the addTab calls, while
// the pass types tab is the one set first.
void Program::createSettingsTabs(Prompt& prompt) {
    m_bedsTab = new BedsTab(*m_ctx, prompt, *m_currency);
    m_adminsTab = new AdministratorsTab(*m_ctx, prompt);
    m_passTypesTab = new PassTypesTab(*m_ctx, prompt, *m_currency);
    m_discountsTab = new CumulativeDiscountsTab(*m_ctx, prompt);
    m_lampsTab = new LampsTab(*m_ctx, prompt);
    m_scannerTab = new ScannerTab(*m_ctx, prompt, *m_scanner);
    using std::bind_front;
    // bind_front binds each member function to its tab's pointer. The Settings screen owns the
    // tabs, so the pointer stays valid for as long as the screen calls these.
    m_settings->addTab({m_bedsTab, BedsTab::kCaption, bind_front(&BedsTab::open, m_bedsTab),
                        bind_front(&BedsTab::fillFromSettings, m_bedsTab)});
    m_settings->addTab({m_adminsTab, AdministratorsTab::kCaption,
                        bind_front(&AdministratorsTab::open, m_adminsTab),
                        bind_front(&AdministratorsTab::fillFromSettings, m_adminsTab)});
    m_settings->addTab(
        {m_passTypesTab, PassTypesTab::kCaption, bind_front(&PassTypesTab::open, m_passTypesTab), {}});
    m_settings->addTab({m_discountsTab,
                        CumulativeDiscountsTab::kCaption,
                        bind_front(&CumulativeDiscountsTab::open, m_discountsTab),
                        {}});
    m_settings->addTab({m_lampsTab, LampsTab::kCaption, bind_front(&LampsTab::open, m_lampsTab), {}});
    m_settings->addTab(
        {m_scannerTab, ScannerTab::kCaption, {}, bind_front(&ScannerTab::fillFromSettings, m_scannerTab)});
    m_settings->setFirstTab(m_passTypesTab);
}

// Changes made in the settings tabs reach the main window and the bed column through these
// callbacks.
void Program::wireSettings() {
    // "Настройки" opens the Settings screen; applyRights governs it with the settings right.
    openFromItem(MainWindow::Item::Settings, m_settings.get());
    m_bedsTab->setBedCountChanged([this] {
        // The layout for the new bed count is built before the refresh, which fills it.
        m_mainWindow->bedCountLayout();
        m_mainWindow->layoutRefresh();
    });
    m_bedsTab->setPricesChanged([this] { m_bedColumn->fillPrices(); });
    m_adminsTab->setRightsChanged([this] { m_mainWindow->applyRights(); });
    // The pass types tab is told each bed count the main window reports, as the sale screen is.
    m_mainWindow->addBedCountListener([this](int bedCount) { m_passTypesTab->applyBedCount(bedCount); });
}

void Program::wireReturn() {
    // "Вернуть товар" opens the return screen beside the main window; no right governs it.
    QAction* item = m_mainWindow->item(MainWindow::Item::ReturnGoods);
    m_mainWindow->setAvailable(item);
    // Unlike openFromItem, this calls showScreen, so the return screen does its own showing.
    QObject::connect(item, &QAction::triggered, m_return.get(), [this] { m_return->showScreen(); });
    // A return that changes the client list refreshes the main window's client tab, which shows
    // the same clients.
    m_return->setClientListChanged([this] { m_clientTab->refresh(); });
}

void Program::wireWarehouse() {
    // The warehouse gets its dialogs before its menu item can open it.
    m_warehouse->setDialogs(m_addGoods.get(), m_addGroup.get(), m_changeQuantity.get());
    // "Склад" opens the Warehouse screen; applyRights governs it with the warehouse right.
    QAction* item = m_mainWindow->item(MainWindow::Item::Warehouse);
    m_mainWindow->setAvailable(item);
    QObject::connect(item, &QAction::triggered, m_warehouse.get(), [this] { m_warehouse->open(); });
}

void Program::keepServerConnection() {
    // The keeper watches the database connection. Its status goes to the main window, and after a
    // reconnection every TableCursorModel reloads.
    m_keeper = std::make_unique<ConnectionKeeper>(*m_db);
    QObject::connect(m_keeper.get(), &ConnectionKeeper::statusChanged, m_mainWindow.get(),
                     &MainWindow::setDatabaseStatus);
    QObject::connect(m_keeper.get(), &ConnectionKeeper::reconnected, m_mainWindow.get(),
                     [] { TableCursorModel::reloadAll(); });
}

void Program::shareBoard(Prompt& prompt) {
    // The last argument is true when this installation has a board port set in its settings.
    m_boardShare =
        std::make_unique<BoardShareService>(*m_ctx, *m_poll, !m_ctx->settings.boardPort().isEmpty());
    BoardShareService& share = *m_boardShare;
    // share is captured by reference; it is owned by m_boardShare, which lives as long as the
    // Program. nullopt means this station owns the board; otherwise the text depends on whether
    // the owner answers.
    m_boardStartup->setBoardElsewhere([&share]() -> std::optional<QString> {
        if (share.ownsBoard())
            return std::nullopt;
        return share.ownerAnswers() ? BoardStartup::kElsewhereText : BoardStartup::kElsewhereSilentText;
    });
    // A failed search gives up ownership. A found board is marked present.
    m_boardStartup->setSearchListener([&share](bool found) {
        if (found)
            share.setBoardPresent(true);
        else
            share.giveUp();
    });
    share.setTakeBoard([this] { m_boardStartup->takeOver(); });
    QObject::connect(&share, &BoardShareService::boardTaken, m_mainWindow.get(), [this] {
        m_mainWindow->setStatusText(MainWindow::Status::Board, BoardLinkStatus::kBoardText);
    });
    // Losing ownership closes this station's board link, so only the new owner keeps the port
    // open.
    QObject::connect(&share, &BoardShareService::ownershipLost, m_mainWindow.get(), [this] {
        m_boardLink->closeLink();
        m_mainWindow->setStatusText(MainWindow::Status::Board, BoardStartup::kElsewhereText);
    });
    QObject::connect(&share, &BoardShareService::ownerAnswersChanged, m_mainWindow.get(),
                     [this](bool answers) {
                         m_mainWindow->setStatusText(MainWindow::Status::Board,
                                                     answers ? BoardStartup::kElsewhereText
                                                             : BoardStartup::kElsewhereSilentText);
                     });
    QObject::connect(&share, &BoardShareService::bedChanged, m_mainWindow.get(),
                     [this](int bed, const QString& client) {
                         // An empty client name leaves the bed's label as it is.
                         if (!client.isEmpty())
                             m_bedColumn->panel(bed)->setClientLabel(client);
                     });
    QObject::connect(&share, &BoardShareService::commandExpired, m_mainWindow.get(),
                     [&prompt](const QString& text) { prompt.showError(text); });
    m_mainWindow->addProgramEndStep([this] { m_boardShare->stop(); });
    // start comes after every hook and connection is in place, and stop is queued as a program-end
    // step just above.
    m_boardShare->start();
}

void Program::wireBackups(InstallSettings& settings, const Clock& clock, Prompt& prompt) {
    m_backup = std::make_unique<BackupService>(settings, clock);
    m_backupStatus = new BackupStatusLabel;
    // The label is a permanent widget of the status bar, and the status bar takes it as its child.
    m_mainWindow->statusBar()->addPermanentWidget(m_backupStatus);
    QObject::connect(m_backup.get(), &BackupService::finished, m_backupStatus,
                     &BackupStatusLabel::showOutcome);
    QObject::connect(m_backup.get(), &BackupService::checking, m_backupStatus,
                     &BackupStatusLabel::showChecking);
    // The last backup of the day is taken as the program ends, when the day changed the database:
    // what changed is counted before the program's own end records, and the copy runs while the
    // window goes (the program's end waits for it).
    m_backup->setChangeCounter([this] { return m_db->rowsWritten(); });
    // prepareEnd is added as a first end step and backupAtEnd as an ordinary one. The count of
    // changed rows is thus taken before the other end steps write.
    m_mainWindow->addFirstProgramEndStep([this] { m_backup->prepareEnd(); });
    m_mainWindow->addProgramEndStep([this] { m_backup->backupAtEnd(); });

    m_restore = std::make_unique<RestoreDialog>(settings, clock, prompt, m_mainWindow.get());
    // A restore first waits until no backup is running, and afterwards the main window is closed.
    m_restore->setBeforeRestore([this] { m_backup->waitForIdle(); });
    m_restore->setAfterRestore([this] { m_mainWindow->close(); });
    auto* menu = new QMenu(QStringLiteral("Резервные копии"), m_mainWindow.get());
    menu->setObjectName(QStringLiteral("BackupMenu"));
    QAction* restore = menu->addAction(RestoreDialog::kMenuText);
    restore->setObjectName(QStringLiteral("RestoreBackup"));
    // Before "О программе", the last item of the bar.
    QAction* about = m_mainWindow->item(MainWindow::Item::About);
    // insertMenu places the menu before the About item's action.
    m_mainWindow->menuBar()->insertMenu(about, menu);
    m_mainWindow->setAvailable(restore);
    // The restore item is available but governed by the restore right, so applyRights decides
    // whether a user can reach it.
    m_mainWindow->govern(Rights::kRestore, restore);
    QObject::connect(restore, &QAction::triggered, m_restore.get(), [this] { m_restore->run(); });

    // Backups start only after their status label, end steps and restore menu are connected.
    m_backup->start();
}

} // namespace helvant
