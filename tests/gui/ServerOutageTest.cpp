// The whole program on a database of the PostgreSQL test cluster whose server goes away: several
// programs on one database, the loss shown and mended at each, the board driven on through it,
// the work log of a run that ended meanwhile.
#include "admin/WorkLog.h"
#include "admin/ui/LoginDialog.h"
#include "beds/BoardShareService.h"
#include "beds/ui/BedColumn.h"
#include "beds/ui/BedPanel.h"
#include "board/BoardAnswer.h"
#include "board/BoardLink.h"
#include "board/ui/BoardLinkStatus.h"
#include "board/ui/BoardStartup.h"
#include "clients/ui/ClientDialog.h"
#include "core/ConnectionKeeper.h"
#include "core/Filter.h"
#include "core/SaleTables.h"
#include "core/Table.h"
#include "core/ui/TableCursorModel.h"
#include "sales/ui/SaleScreen.h"

#include "support/BoardLockHolder.h"
#include "support/BoardSimProcess.h"
#include "support/Printers.h"
#include "support/ScreenFixture.h"
#include "support/WaitUntil.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

using namespace helvant;

namespace {

const QString kClients = QStringLiteral("Клиенты");
const QString kSurname = QStringLiteral("Фамилия");

// Another reception computer on the same server database: the whole program as a user starts it
// (board search, poll and start-up stages running), under a station name of its own.
struct Station {
    Station(const DatabaseLocation& at, const Clock& clock, const QString& name,
            const QString& boardPort = {})
        : settings(dir.path()) {
        settings.setDatabaseServer(at.host, at.port, at.name, at.user);
        settings.setStationName(name);
        if (!boardPort.isEmpty())
            settings.setBoardPort(boardPort);
        program = Program::start(settings, clock, prompt);
        if (program == nullptr)
            return;
        using std::chrono::milliseconds;
        program->connectionKeeper().setBackoff({milliseconds(10), milliseconds(50)});
        program->mainWindow().show();
    }
    AppContext& ctx() { return program->context(); }
    MainWindow& window() { return program->mainWindow(); }

    QTemporaryDir dir;
    InstallSettings settings;
    FakePrompt prompt;
    std::unique_ptr<Program> program;
};

// Opens the station's Sale screen for its current client with minutes on a bed, paid in cash to
// the kopeck, as the administrator fills it; true when "Продажа" may be pressed.
bool fillSale(Program& p, int bed, int minutes) {
    SaleScreen& screen = p.saleScreen();
    if (!screen.prepareSale())
        return false;
    screen.setModal(false);
    screen.show();
    QCoreApplication::processEvents();
    auto* bedButton = screen.findChild<QRadioButton*>(QStringLiteral("BedButton%1").arg(bed));
    if (bedButton == nullptr || !bedButton->isEnabled())
        return false;
    bedButton->click();
    auto* box = screen.findChild<QSpinBox*>(QStringLiteral("MinutesEdit"));
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QString::number(minutes));
    if (auto* quick = screen.findChild<QPushButton*>(QStringLiteral("QuickFillButton")); quick->isEnabled())
        quick->click();
    return screen.findChild<QPushButton*>(QStringLiteral("SaleButton"))->isEnabled();
}

// Presses "Продажа"; true when the sale was stored (the screen closed).
bool pressSale(Program& p) {
    SaleScreen& screen = p.saleScreen();
    screen.findChild<QPushButton*>(QStringLiteral("SaleButton"))->click();
    const bool stored = !screen.isVisible();
    screen.hide();
    return stored;
}

// The frames of the simulator's log that load a bed with minutes (set-time commands).
QStringList setTimeFrames(const BoardSimProcess& sim, int bed, int minutes) {
    const QString command =
        QStringLiteral("7%1%2").arg(bed, 2, 10, QLatin1Char('0')).arg(minutes * 60, 11, 10, QLatin1Char('0'));
    return sim.loggedFrames().filter(command);
}

class ServerOutage : public ScreenFixture {
protected:
    ServerOutage() { onServer = true; }
    void prepare() override {
        using std::chrono::milliseconds;
        program->connectionKeeper().setBackoff({milliseconds(10), milliseconds(50)});
    }
    DatabaseLocation location() const { return PgTestCluster::location(serverName); }
    QString lostText() const {
        return QStringLiteral("Нет связи с сервером базы данных «%1»").arg(location().description());
    }
    int clientsNamed(const QString& surname) {
        Database check(location(), clock, Database::Access::ReadOnly);
        Table clients(check, kClients);
        clients.setFilter(Filter::equal(kSurname, surname));
        return clients.recordCount();
    }
};

} // namespace

TEST_F(ServerOutage, TwoProgramsOnOneDatabaseBothStartAndEachEndsOnlyItsOwnWorkLogRecord) {
    Station other(location(), clock, QStringLiteral("Касса 2"));
    ASSERT_NE(other.program, nullptr) << other.prompt.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(other.prompt.errors.isEmpty()) << other.prompt.errors.join(QLatin1Char('\n')).toStdString();

    // Each sees what the other stores.
    const int listed = window().clientModel()->rowCount();
    ClientDialog& card = other.program->clientDialog();
    card.prepareAdd();
    card.findChild<QLineEdit*>(QStringLiteral("SurnameEdit"))->setText(QStringLiteral("Петрова"));
    card.findChild<QPushButton*>(QStringLiteral("ActionButton"))->click();
    EXPECT_TRUE(other.prompt.errors.isEmpty()) << other.prompt.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(waitUntil([&] { return window().clientModel()->rowCount() == listed + 1; }));

    // Both at work; the first ends while the second's administrator, who logged in later, works on.
    ctx().currentAdmin = QStringLiteral("anna");
    emit program->loginDialog().loggedIn();
    stopStartupStages();
    clock.set(QDateTime(QDate(2026, 12, 16), QTime(10, 5, 0)));
    other.ctx().currentAdmin = QStringLiteral("anna");
    emit other.program->loginDialog().loggedIn();
    clock.set(QDateTime(QDate(2026, 12, 16), QTime(18, 0, 0)));
    window().close();
    EXPECT_TRUE(prompt.errors.isEmpty()) << prompt.errors.join(QLatin1Char('\n')).toStdString();

    Table log(other.ctx().db, WorkLog::kTable);
    QStringList records;
    for (log.first(); !log.eof(); log.next())
        records << QStringList{log.field(WorkLog::kLogin), log.field(WorkLog::kTimeIn),
                               log.field(WorkLog::kTimeOut)}
                       .join(QLatin1Char('|'));
    EXPECT_EQ(records,
              (QStringList{QStringLiteral("anna| 10:00:00| 18:00:00"), QStringLiteral("anna| 10:05:00|")}))
        << "the second station's record stays open while it works";
}

TEST_F(ServerOutage, TheLossIsShownChangesAreRefusedAndEveryGridIsReadAgainAfterIt) {
    auto* panel = window().findChild<QLabel*>(QStringLiteral("DatabaseStatus"));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isHidden());
    const int listed = window().clientModel()->rowCount();
    // A client the grid has not read yet.
    PgTestCluster::exec(serverName,
                        {QStringLiteral("INSERT INTO \"Клиенты\" (\"Фамилия\") VALUES ('Новикова')")});
    {
        PgTestCluster::ClosedDatabase down(serverName);
        PgTestCluster::endSession(ctx().db);
        ASSERT_TRUE(waitUntil([&] { return window().databaseStatus() == lostText(); }, 20000))
            << window().databaseStatus().toStdString();
        EXPECT_FALSE(panel->isHidden());
        // The next bookings are refreshed in the background meanwhile, without a message.
        QTimer* refresh = window().timer(MainWindow::Timer::NextBooking);
        int ticks = 0;
        const auto counting = QObject::connect(refresh, &QTimer::timeout, [&] { ++ticks; });
        refresh->start(0);
        ASSERT_TRUE(waitUntil([&] { return ticks >= 2; }));
        QObject::disconnect(counting);

        ClientDialog& card = program->clientDialog();
        card.prepareAdd();
        card.findChild<QLineEdit*>(QStringLiteral("SurnameEdit"))->setText(QStringLiteral("Петрова"));
        card.findChild<QPushButton*>(QStringLiteral("ActionButton"))->click();
        ASSERT_EQ(prompt.errors.size(), 1);
        EXPECT_TRUE(prompt.errors.front().contains(lostText() + QStringLiteral(": ничего не сохранено")))
            << prompt.errors.front().toStdString();
    }
    ASSERT_TRUE(waitUntil([&] { return window().databaseStatus().isEmpty(); }, 20000));
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(window().clientModel()->rowCount(), listed + 1);
    EXPECT_EQ(clientsNamed(QStringLiteral("Петрова")), 0);
    EXPECT_EQ(prompt.errors.size(), 1);
}

TEST_F(ServerOutage, AProgramEndingWithoutItsServerLeavesTheExitOfItsWorkLogToTheNextStart) {
    ctx().currentAdmin = QStringLiteral("anna");
    emit program->loginDialog().loggedIn();
    stopStartupStages();
    clock.set(QDateTime(QDate(2026, 12, 16), QTime(18, 30, 5)));
    {
        PgTestCluster::ClosedDatabase down(serverName);
        PgTestCluster::endSession(ctx().db);
        ASSERT_TRUE(waitUntil([&] { return ctx().db.connectionLost(); }, 20000));
        window().close();
        EXPECT_TRUE(prompt.errors.isEmpty()) << prompt.errors.join(QLatin1Char('\n')).toStdString();
        program.reset();
    }
    EXPECT_TRUE(QFile::exists(WorkLog::notePath(dir.path())));

    // The next start, with the server back, writes the moment the program ended.
    clock.set(QDateTime(QDate(2026, 12, 17), QTime(9, 0, 0)));
    FakePrompt nextPrompt;
    auto next = Program::start(*settings, clock, nextPrompt);
    ASSERT_NE(next, nullptr) << nextPrompt.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(nextPrompt.errors.isEmpty());
    Table log(next->context().db, WorkLog::kTable);
    ASSERT_EQ(log.recordCount(), 1);
    log.first();
    EXPECT_EQ(
        (QStringList{log.field(WorkLog::kLogin), log.field(WorkLog::kDateIn), log.field(WorkLog::kTimeIn),
                     log.field(WorkLog::kDateOut), log.field(WorkLog::kTimeOut)}),
        (QStringList{QStringLiteral("anna"), QStringLiteral("16.12.2026"), QStringLiteral(" 10:00:00"),
                     QStringLiteral("16.12.2026"), QStringLiteral(" 18:30:05")}));
    EXPECT_FALSE(QFile::exists(WorkLog::notePath(dir.path())));
}

TEST_F(ServerOutage,
       TheServerStoppedAndStartedBothStationsSaySoRefuseChangesReconnectAndLoseNothingCommitted) {
    // The fixture's program is not wanted here: two stations as users start them, the first with the
    // board, the second without.
    program.reset();
    BoardSimProcess sim;
    ASSERT_TRUE(sim.isReady());
    // The server lists a session by its station's name in ASCII only (others become "?").
    const QString front = QStringLiteral("front-desk");
    const QString back = QStringLiteral("back-office");
    Station owner(location(), clock, front, sim.path());
    ASSERT_NE(owner.program, nullptr) << owner.prompt.errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(waitUntil([&] { return owner.ctx().boardPresent; }));
    Station other(location(), clock, back);
    ASSERT_NE(other.program, nullptr) << other.prompt.errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(waitUntil([&] { return other.ctx().discoveryDone; }));
    EXPECT_TRUE(waitUntil([&] {
        return other.window().statusText(MainWindow::Status::Board) == BoardStartup::kElsewhereText;
    }));

    // Sold at the station without the board: the owner loads the bed, both show it waiting.
    ASSERT_TRUE(fillSale(*other.program, 2, 10));
    ASSERT_TRUE(pressSale(*other.program)) << other.prompt.errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(waitUntil([&] { return !setTimeFrames(sim, 2, 10).isEmpty(); }));
    const auto waiting = static_cast<int>(BedState::Waiting);
    ASSERT_TRUE(
        waitUntil([&] { return owner.ctx().bedState[2] == waiting && other.ctx().bedState[2] == waiting; }));
    // A sale about to be made at the owner when the server goes.
    ASSERT_TRUE(fillSale(*owner.program, 3, 7));

    // A third program's session, kept through the outage, writes what the stations can't hear.
    const QString writer = QStringLiteral("outage-writer");
    QString writerError;
    {
        QSqlDatabase w = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), writer);
        w.setHostName(location().host);
        w.setPort(location().port);
        w.setDatabaseName(location().name);
        w.setUserName(location().user);
        ASSERT_TRUE(w.open()) << w.lastError().text().toStdString();
    }
    const int listedAtOther = other.window().clientModel()->rowCount();
    {
        PgTestCluster::ClosedDatabase down(serverName);
        PgTestCluster::endSessions(serverName, {front, back});
        ASSERT_TRUE(waitUntil([&] {
            return owner.window().databaseStatus() == lostText() &&
                   other.window().databaseStatus() == lostText();
        })) << owner.window().databaseStatus().toStdString()
            << " / " << other.window().databaseStatus().toStdString();

        // The owner goes on driving the board: its poll runs, and a bed started at it starts.
        const qsizetype framesBefore = sim.loggedFrames().size();
        ASSERT_TRUE(waitUntil([&] { return sim.loggedFrames().size() >= framesBefore + 30; }));
        EXPECT_TRUE(owner.program->boardLink().isOpen());
        EXPECT_EQ(owner.window().statusText(MainWindow::Status::Board), BoardLinkStatus::kBoardText);
        owner.program->bedColumn().panel(2)->startButton()->click();
        const auto tanning = static_cast<int>(BedState::Tanning);
        ASSERT_TRUE(waitUntil([&] { return owner.ctx().bedState[2] == tanning; }));

        // Changes are refused at both, nothing of them kept: the owner's sale is not shown as sold.
        EXPECT_FALSE(pressSale(*owner.program));
        ASSERT_EQ(owner.prompt.errors.size(), 1) << owner.prompt.errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(
            owner.prompt.errors.front().contains(lostText() + QStringLiteral(": ничего не сохранено")))
            << owner.prompt.errors.front().toStdString();
        EXPECT_FALSE(owner.ctx().bedBusy[3]);
        EXPECT_EQ(owner.ctx().bedMinutes[3], 0);
        EXPECT_TRUE(owner.ctx().pendingCommand.isEmpty());
        ClientDialog& card = other.program->clientDialog();
        card.prepareAdd();
        card.findChild<QLineEdit*>(QStringLiteral("SurnameEdit"))->setText(QStringLiteral("Петрова"));
        card.findChild<QPushButton*>(QStringLiteral("ActionButton"))->click();
        ASSERT_EQ(other.prompt.errors.size(), 1);
        EXPECT_TRUE(
            other.prompt.errors.front().contains(lostText() + QStringLiteral(": ничего не сохранено")));

        QSqlQuery q(QSqlDatabase::database(writer));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO \"Клиенты\" (\"Фамилия\") VALUES ('Новикова')")))
            << q.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase(writer);

    // Both connect again and read everything afresh; the owner holds the board's lock again.
    ASSERT_TRUE(waitUntil([&] {
        return owner.window().databaseStatus().isEmpty() && other.window().databaseStatus().isEmpty();
    }));
    Database check(location(), clock, Database::Access::ReadOnly);
    ASSERT_TRUE(waitUntil([&] { return boardLockHolder(check) == front; }));
    EXPECT_TRUE(owner.program->boardShare().ownsBoard());
    EXPECT_TRUE(owner.program->boardLink().isOpen());
    EXPECT_EQ(other.window().clientModel()->rowCount(), listedAtOther + 1) << "the writer's client is listed";
    // The bed started meanwhile is shown tanning at the other station as well.
    EXPECT_TRUE(waitUntil([&] { return other.ctx().bedState[2] == static_cast<int>(BedState::Tanning); }));
    EXPECT_EQ(other.ctx().bedMinutes[2], 10);

    // Nothing committed is lost, nothing refused was stored.
    Table sales(check, SaleTables::sales);
    EXPECT_EQ(sales.recordCount(), 1);
    EXPECT_EQ(clientsNamed(QStringLiteral("Петрова")), 0);
    EXPECT_TRUE(setTimeFrames(sim, 3, 7).isEmpty());

    // Both listen again: a sale at the station without the board reaches the board through the owner.
    ASSERT_TRUE(fillSale(*other.program, 4, 5));
    ASSERT_TRUE(pressSale(*other.program)) << other.prompt.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(waitUntil([&] { return !setTimeFrames(sim, 4, 5).isEmpty(); }));
    EXPECT_EQ(owner.prompt.errors.size(), 1);
    EXPECT_EQ(other.prompt.errors.size(), 1);
}
