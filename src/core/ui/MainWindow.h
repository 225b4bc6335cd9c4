#pragma once

#include "core/Params.h"
#include "core/SharedTables.h"

#include <QList>
#include <QMainWindow>
#include <QPair>
#include <QSet>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

class QAction;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTableView;
class QTimer;

namespace helvant {

class AppContext;
class CurrencyLabels;
class Prompt;
class TableCursorModel;

// The program's shell: tabs with the client list and the journal, the bed column, the bars,
// menus, status bar and the timers that drive the beds and the journal.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kBeds = kMaxBeds;
    // The functions the senior administrator may reserve; each governs some of this window's controls.
    // The first status panel's text while no board answers.
    static inline const QString kNoLinkText = QStringLiteral("Нет связи");
    // The second panel's texts for the scanner link. Both start with a Latin "C", as the
    // salon's screens always had it.
    static inline const QString kScannerOffText = QStringLiteral("Cканер штрих-кода не подключен");
    static inline const QString kScannerOnText = QStringLiteral("Cканер штрих-кода подключен!");
    static constexpr int kReservableFunctions = std::tuple_size_v<decltype(ParamKey::reservable)>;

    // The menu items other parts of the program wire: the menu bar's, then the client list's
    // context menu, then the journal's.
    enum class Item {
        Settings,
        Warehouse,
        ReturnGoods,
        SeniorPassword,
        Report,
        Overview,
        About,
        ClientSale,
        ClientDiscount,
        ClientCard,
        ClientPasses,
        AddClient,
        EditClient,
        DeleteClient,
        JournalSale,
        JournalDelete,
        JournalAdd,
    };
    static constexpr int kItems = static_cast<int>(Item::JournalAdd) + 1;
    // The buttons of the client bar beside the quick search.
    enum class ClientButton { Add, Edit, Delete };
    // The status bar's panels, left to right.
    enum class Status { Board, Scanner, Admin, Spare };
    // The window's timers: the bed poll tick, the next-booking refresh, the board search's
    // start and the pending initialisation.
    enum class Timer { BedPoll, NextBooking, BoardSearch, Initialisation };

    MainWindow(AppContext& ctx, Prompt& prompt, CurrencyLabels& currency, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The calls the initialisation makes into subsystems; each subsystem fills its own.
    struct InitialisationSteps {
        std::function<void()> lampCheck;            // marks worn lamps
        std::function<void()> showLampWarning;      // shown when the lamp check marked a bed
        std::function<void()> openScanner;          // with the stored port and speed
        std::function<void()> fillBedPrices;        // the price labels of the bed panels
        std::function<void()> settingsRightsList;   // the Settings screen's check list
        std::function<void()> journalCheck;         // generation of the coming days
        std::function<void()> showLogin;            // the login dialog, when a senior password is set
        std::function<QStringList()> loginNames;    // what the login list offers
        std::function<void()> rebuildPassCatalogue; // the Sale screen's pass types
        // Whether each reservable function is open now, in the order N4, N12, N3, B4, N15, N13, N18.
        std::function<std::vector<bool>()> openFunctions;
    };
    InitialisationSteps& steps() { return m_steps; }
    // Called with bedCount by every bed-count layout (Sale screen, Settings screen).
    void addBedCountListener(std::function<void(int)> listener) {
        m_bedCountListeners.push_back(std::move(listener));
    }
    // Called with the currency flag by every initialisation (screens that select a choice).
    void addCurrencyListener(std::function<void(bool)> listener) {
        m_currencyListeners.push_back(std::move(listener));
    }
    // Run in order when the window closes (board link, work log).
    void addProgramEndStep(std::function<void()> step) { m_endSteps.push_back(std::move(step)); }
    // Run before every other end step.
    void addFirstProgramEndStep(std::function<void()> step) {
        m_endSteps.insert(m_endSteps.begin(), std::move(step));
    }

    // Requests one run of the initialisation 300 ms from now; a request while one is pending
    // changes nothing.
    void requestInitialisation();
    // One run of the initialisation. An error shows its text and stops the run at that step.
    void initialise();
    // Applies bedCount to the screens; a caller that changed it runs layoutRefresh() after.
    void bedCountLayout();
    void layoutRefresh();
    void applyRights();

    // Marks a control whose screen or operation exists; rights can then enable it.
    void setAvailable(QObject* control, bool available = true);
    // Puts a control another part of the program added under a reservable function: the rights
    // then lock it with the function's own controls. function counts from 0, in the order of the
    // functions the rights list.
    void govern(int function, QObject* control);

    void setStatusText(Status panel, const QString& text);
    // The connection to a database server, when it is lost; an empty text hides the panel.
    void setDatabaseStatus(const QString& text);
    QString databaseStatus() const;
    void setStatusToolTip(Status panel, const QString& text);
    // Paints the panel at once, for work that blocks the event loop.
    void repaintStatus(Status panel);
    QString statusText(Status panel) const;

    // After the board discovery: without a senior password the program opens at once (the
    // password item is hidden when the board was found at start) and, when requestInit is set,
    // asks for an initialisation; with one, the login dialog, whose login asks for it.
    void loginStep(bool boardFoundAtStart, bool requestInit = true);

    QWidget* bedPanelPlace(int bed) const { return m_bedPlaces[static_cast<std::size_t>(bed - 1)]; }
    QScrollArea* bedColumn() const { return m_bedColumn; }
    QTabWidget* pages() const { return m_pages; }
    QTableView* clientGrid() const { return m_clientGrid; }
    QTableView* journalGrid() const { return m_journalGrid; }
    TableCursorModel* clientModel() const { return m_clientModel; }
    TableCursorModel* journalModel() const { return m_journalModel; }
    QWidget* clientBar() const { return m_clientBar; }
    QWidget* journalBar() const { return m_journalBar; }
    QLineEdit* searchField() const { return m_search; }
    QMenu* clientMenu() const { return m_clientMenu; }
    QMenu* journalMenu() const { return m_journalMenu; }
    QDateEdit* journalDate() const { return m_journalDate; }
    QTimer* timer(Timer t) const { return m_timers[static_cast<std::size_t>(t)]; }
    // The wired controls; each exists from construction on.
    QAction* item(Item i) const { return m_items[static_cast<std::size_t>(i)]; }
    QPushButton* clientButton(ClientButton b) const { return m_clientButtons[static_cast<std::size_t>(b)]; }

    // Shows the journal of one day (the journal tab opens the grid's context menu itself).
    void showJournalDay(const QDate& day);

signals:
    void initialised();
    void aboutRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildPages();
    void buildBedColumn();
    void buildBars();
    // A bar at the top: its field, then its buttons (text, object name) in order.
    QList<QPushButton*> makeBar(QWidget*& bar, const QString& name, QWidget* field,
                                const QList<QPair<QString, QString>>& buttons);
    void buildMenus();
    QLabel* statusPanel(Status p) const { return m_statusPanels[static_cast<std::size_t>(p)]; }
    // Keeps a menu item for item(); every item is kept exactly once.
    QAction* keepItem(Item i, QAction* action);
    // Fails at start-up when a wired control was not built.
    void checkControls() const;
    void buildStatusBar();
    void buildTimers();
    void onTabChanged(int index);
    void fillLoginList();
    void readDealerContacts();
    void runInitialisationSteps();
    // bedCount from the settings record; an unreadable value keeps the one in force and, when
    // report is set, says so.
    void readBedCount(bool report);
    // The reservable function that governs the control, or -1 when none does.
    int governingFunction(const QObject* control) const;
    // Enables the control when its screen is there and no right locks it.
    void updateEnabled(QObject* control);

    AppContext& m_ctx;
    Prompt& m_prompt;
    CurrencyLabels& m_currency;
    InitialisationSteps m_steps;
    std::vector<std::function<void(int)>> m_bedCountListeners;
    std::vector<std::function<void(bool)>> m_currencyListeners;
    std::vector<std::function<void()>> m_endSteps;
    QSet<QObject*> m_available;
    // Whether each reservable function was open at the last applyRights. All start locked: until
    // the run's rights are known nothing they may reserve can be used, whatever the start-up
    // stages are still doing.
    std::vector<bool> m_functionOpen = std::vector<bool>(kReservableFunctions, false);

    QWidget* m_central = nullptr;
    QTabWidget* m_pages = nullptr;
    QTableView* m_clientGrid = nullptr;
    QTableView* m_journalGrid = nullptr;
    TableCursorModel* m_clientModel = nullptr;
    TableCursorModel* m_journalModel = nullptr;
    QScrollArea* m_bedColumn = nullptr;
    QWidget* m_bedHolder = nullptr;
    std::array<QWidget*, kBeds> m_bedPlaces{};
    QWidget* m_clientBar = nullptr;
    QWidget* m_journalBar = nullptr;
    QLineEdit* m_search = nullptr;
    QDateEdit* m_journalDate = nullptr;
    QMenu* m_clientMenu = nullptr;
    QMenu* m_journalMenu = nullptr;
    std::array<QLabel*, 4> m_statusPanels{};
    QLabel* m_databaseStatus = nullptr;
    std::array<QTimer*, 4> m_timers{};
    std::array<QAction*, kItems> m_items{};
    std::array<QPushButton*, 3> m_clientButtons{};
    // The controls each reservable function governs, in the order of the reservable functions.
    std::vector<std::vector<QObject*>> m_governed;
    bool m_ending = false;
};

} // namespace helvant
