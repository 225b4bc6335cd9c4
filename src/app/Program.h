#pragma once

#include "core/Clock.h"
#include "core/ui/MainWindow.h"

#include <memory>

namespace helvant {

class AboutScreen;
class AddGoodsDialog;
class AddGroupDialog;
class AdministratorsTab;
class AccessControl;
class AppContext;
class BackupService;
class BackupStatusLabel;
class BedColumn;
class BedPoll;
class BedsTab;
class BoardDiscovery;
class BoardLink;
class BoardLinkRequester;
class LinkWatchdog;
class WatchedRequester;
class BoardNotFoundDialog;
class BoardShareService;
class BoardStartup;
class LampWarningDialog;
class CancelDialog;
class LoginDialog;
class CardNumberDialog;
class ChangeQuantityDialog;
class ChooseClientDialog;
class ClientDialog;
class ClientPassesWindow;
class ClientTab;
class ConnectionKeeper;
class CumulativeDiscountsTab;
class CurrencyLabels;
class Database;
class DiscountDialog;
class InstallSettings;
class IssuePassDialog;
class JournalTab;
class JournalUpdateDialog;
class LampsTab;
class PassTypesTab;
class Prompt;
class OverviewScreen;
class ReportsScreen;
class ScannerDispatch;
class ScannerLink;
class ScannerTab;
class SeniorPasswordDialog;
class SettingsScreen;
class RestoreDialog;
class ReturnScreen;
class QuantityDialog;
class SaleScreen;
class WarehouseScreen;

// Everything one run of the program owns: the database, the run state and the screens.
class Program {
public:
    // Opens the database and creates the screens. When the database cannot be opened the
    // data layer's text is shown and nothing is created: the result is null.
    // On a server database with TimeSource::Server, "now" is the server's time read through clock
    // (the program itself); with TimeSource::Station it is clock as given (tests that set the date).
    static std::unique_ptr<Program> start(InstallSettings& settings, const Clock& clock, Prompt& prompt,
                                          TimeSource time = TimeSource::Station);
    ~Program();

    AppContext& context() { return *m_ctx; }
    MainWindow& mainWindow() { return *m_mainWindow; }
    AboutScreen& aboutScreen() { return *m_about; }
    CurrencyLabels& currencyLabels() { return *m_currency; }
    ClientDialog& clientDialog() { return *m_clientDialog; }
    DiscountDialog& discountDialog() { return *m_discountDialog; }
    CardNumberDialog& cardNumberDialog() { return *m_cardNumberDialog; }
    ChooseClientDialog& chooseClientDialog() { return *m_chooseClient; }
    ClientTab& clientTab() { return *m_clientTab; }
    IssuePassDialog& issuePassDialog() { return *m_issuePass; }
    ClientPassesWindow& clientPassesWindow() { return *m_clientPasses; }
    BoardLink& boardLink() { return *m_boardLink; }
    BoardNotFoundDialog& boardNotFoundDialog() { return *m_boardDialog; }
    LampWarningDialog& lampWarning() { return *m_lampWarning; }
    CancelDialog& cancelDialog() { return *m_cancelDialog; }
    BedColumn& bedColumn() { return *m_bedColumn; }
    LoginDialog& loginDialog() { return *m_loginDialog; }
    SeniorPasswordDialog& seniorPasswordDialog() { return *m_seniorDialog; }
    ReportsScreen& reportsScreen() { return *m_reports; }
    OverviewScreen& overviewScreen() { return *m_overview; }
    SettingsScreen& settingsScreen() { return *m_settings; }
    ScannerLink& scannerLink() { return *m_scanner; }
    ScannerDispatch& scannerDispatch() { return *m_scannerDispatch; }
    BackupService& backupService() { return *m_backup; }
    // Only for a database on a server.
    ConnectionKeeper& connectionKeeper() { return *m_keeper; }
    BoardShareService& boardShare() { return *m_boardShare; }
    RestoreDialog& restoreDialog() { return *m_restore; }
    BackupStatusLabel& backupStatus() { return *m_backupStatus; }
    JournalTab& journalTab() { return *m_journalTab; }
    JournalUpdateDialog& journalUpdateDialog() { return *m_journalUpdate; }
    SaleScreen& saleScreen() { return *m_sale; }
    QuantityDialog& quantityDialog() { return *m_quantity; }
    ReturnScreen& returnScreen() { return *m_return; }
    WarehouseScreen& warehouseScreen() { return *m_warehouse; }
    AddGoodsDialog& addGoodsDialog() { return *m_addGoods; }
    AddGroupDialog& addGroupDialog() { return *m_addGroup; }
    ChangeQuantityDialog& changeQuantityDialog() { return *m_changeQuantity; }

private:
    Program() = default;
    void createScreens(Prompt& prompt);
    // The initialisation's calls into subsystems that the main window doesn't know.
    void wireInitialisation();
    // Login, rights, the senior password item and the work log.
    void wireAccess(Prompt& prompt);
    // The scanner link's state on the screens and where each screen's scanned codes go.
    void wireScanner(Prompt& prompt);
    // The connection to a server database: its loss in the status bar, reconnection, screens re-read.
    void keepServerConnection();
    // The board shared with the other stations on a server database: only the station holding its
    // lock opens the port; the others show the beds as it reports them.
    void shareBoard(Prompt& prompt);
    // Automatic backups, their status panel and the restore menu item.
    void wireBackups(InstallSettings& settings, const Clock& clock, Prompt& prompt);
    // A window beside the main one, shown (or brought to the front) by its menu item.
    void openFromItem(MainWindow::Item item, QWidget* window);
    // The journal tab's hooks: choosing a client, the bed panels' next-booking lines, the client list.
    void wireJournal(Prompt& prompt);
    // The Settings screen's tabs, each from the subsystem whose rules it edits, in their order.
    void createSettingsTabs(Prompt& prompt);
    // The Settings screen: its menu item, the bed count's layout and the rights it stores.
    void wireSettings();
    // The goods return screen: its menu item and the client list it shares with the main window.
    void wireReturn();
    // The Warehouse screen: its menu item and its dialogs.
    void wireWarehouse();

    std::unique_ptr<Database> m_db;
    std::unique_ptr<ConnectionKeeper> m_keeper;
    std::unique_ptr<AppContext> m_ctx;
    std::unique_ptr<CurrencyLabels> m_currency;
    std::unique_ptr<BoardLink> m_boardLink;
    std::unique_ptr<BoardDiscovery> m_discovery;
    std::unique_ptr<BoardLinkRequester> m_requester;
    std::unique_ptr<LinkWatchdog> m_watchdog;
    // The poll's and the senders' way to the board, watched for answers.
    std::unique_ptr<WatchedRequester> m_watchedRequester;
    std::unique_ptr<BedPoll> m_poll;
    // Only for a database on a server.
    std::unique_ptr<BoardShareService> m_boardShare;
    std::unique_ptr<ScannerLink> m_scanner;
    std::unique_ptr<ScannerDispatch> m_scannerDispatch;
    // Waits for a running backup when it goes, after the screens.
    std::unique_ptr<BackupService> m_backup;
    // The screens, created once in this order and kept until the end; members go in reverse,
    // so every screen is gone before the services and the database it uses.
    std::unique_ptr<MainWindow> m_mainWindow;   // TForm1
    std::unique_ptr<SettingsScreen> m_settings; // TForm2
    std::unique_ptr<ReportsScreen> m_reports;   // TForm3
    std::unique_ptr<OverviewScreen> m_overview;
    std::unique_ptr<ClientDialog> m_clientDialog;           // TForm4
    std::unique_ptr<BoardNotFoundDialog> m_boardDialog;     // TForm5
    std::unique_ptr<AddGoodsDialog> m_addGoods;             // TForm8
    std::unique_ptr<AboutScreen> m_about;                   // TForm10
    std::unique_ptr<LoginDialog> m_loginDialog;             // TForm11
    std::unique_ptr<LampWarningDialog> m_lampWarning;       // TForm14
    std::unique_ptr<CancelDialog> m_cancelDialog;           // TForm7
    std::unique_ptr<SaleScreen> m_sale;                     // TForm15
    std::unique_ptr<WarehouseScreen> m_warehouse;           // TForm16
    std::unique_ptr<ReturnScreen> m_return;                 // TForm6
    std::unique_ptr<IssuePassDialog> m_issuePass;           // TForm9
    std::unique_ptr<QuantityDialog> m_quantity;             // TForm12
    std::unique_ptr<DiscountDialog> m_discountDialog;       // TForm13
    std::unique_ptr<CardNumberDialog> m_cardNumberDialog;   // TForm17
    std::unique_ptr<SeniorPasswordDialog> m_seniorDialog;   // TForm18
    std::unique_ptr<ChooseClientDialog> m_chooseClient;     // TForm19
    std::unique_ptr<AddGroupDialog> m_addGroup;             // TForm20
    std::unique_ptr<ChangeQuantityDialog> m_changeQuantity; // TForm21
    std::unique_ptr<ClientPassesWindow> m_clientPasses;     // TForm22
    std::unique_ptr<RestoreDialog> m_restore;
    std::unique_ptr<JournalUpdateDialog> m_journalUpdate; // TForm23
    // Controllers of the main window's parts; the main window owns them.
    ClientTab* m_clientTab = nullptr;
    BedColumn* m_bedColumn = nullptr;
    BoardStartup* m_boardStartup = nullptr;
    AccessControl* m_access = nullptr;
    BackupStatusLabel* m_backupStatus = nullptr;
    JournalTab* m_journalTab = nullptr;
    // The Settings screen's tabs; the screen owns them.
    BedsTab* m_bedsTab = nullptr;
    AdministratorsTab* m_adminsTab = nullptr;
    PassTypesTab* m_passTypesTab = nullptr;
    CumulativeDiscountsTab* m_discountsTab = nullptr;
    LampsTab* m_lampsTab = nullptr;
    ScannerTab* m_scannerTab = nullptr;
};

} // namespace helvant
