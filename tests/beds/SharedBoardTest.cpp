// The board shared by stations on one server database: its owner's lock handed over when the
// owner's session ends or taken again after a lost connection, and commands that wait too long for
// the owner.
#include "app/Program.h"
#include "beds/BedPoll.h"
#include "beds/BoardShare.h"
#include "beds/BoardShareService.h"
#include "beds/SessionCancel.h"
#include "board/BoardAnswer.h"
#include "board/BoardDiscovery.h"
#include "board/BoardLink.h"
#include "board/BoardRequester.h"
#include "board/ui/BoardLinkStatus.h"
#include "board/ui/BoardStartup.h"
#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/Database.h"
#include "core/InstallSettings.h"
#include "core/SaleTables.h"
#include "core/Table.h"
#include "core/ui/MainWindow.h"

#include "support/BoardLockHolder.h"
#include "support/BoardSimProcess.h"
#include "support/FakePrompt.h"
#include "support/Printers.h"
#include "support/TempDatabase.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QSignalSpy>
#include <QSqlQuery>

#include <atomic>
#include <memory>

using namespace helvant;

namespace {

QString u(const char* text) {
    return QString::fromUtf8(text);
}

// A clock the test moves while the stations' database threads read it.
class SharedClock final : public Clock {
public:
    explicit SharedClock(const QDateTime& start) : m_ms(start.toMSecsSinceEpoch()) {}
    QDateTime now() const override { return QDateTime::fromMSecsSinceEpoch(m_ms.load()); }
    void advanceSeconds(qint64 s) { m_ms += s * 1000; }

private:
    std::atomic<qint64> m_ms;
};

// One station: its connection, run state and poll, and its part in sharing the board.
struct Station {
    Station(const DatabaseLocation& where, const Clock& clock, BoardRequester& board, bool takesOver)
        : db(where, clock), settings(dir.path()), ctx(db, clock, settings), poll(ctx, board),
          share(ctx, poll, takesOver) {
        ctx.bedCount = 4;
    }

    Database db;
    QTemporaryDir dir;
    InstallSettings settings;
    AppContext ctx;
    BedPoll poll;
    BoardShareService share;
};

// Another program's session holding the board's lock, in a process the test can kill.
class LockHolder {
public:
    explicit LockHolder(const QString& database) {
        m_psql.setProgram(QStringLiteral("psql"));
        m_psql.setArguments({QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"),
                             QStringLiteral("-t"), QStringLiteral("-h"), PgTestCluster::socketFolder(),
                             QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-d"),
                             database});
        m_psql.start();
        m_psql.waitForStarted();
        m_psql.write(QStringLiteral("SELECT pg_advisory_lock(%1);\nSELECT 'held';\n")
                         .arg(BoardShare::boardLock)
                         .toUtf8());
    }
    ~LockHolder() {
        m_psql.kill();
        m_psql.waitForFinished();
    }
    bool held() {
        return waitUntil([&] {
            m_psql.waitForReadyRead(10);
            m_output += m_psql.readAllStandardOutput();
            return m_output.contains("held");
        });
    }
    // SIGKILL: the process ends without a word to the server, which notices the socket close.
    void kill() {
        m_psql.kill();
        m_psql.waitForFinished();
    }

private:
    QProcess m_psql;
    QByteArray m_output;
};

class NoBoard final : public BoardRequester {
public:
    bool request(const QString& command, AnswerHandler) override {
        asked << command;
        return false;
    }
    QStringList asked;
};

QStringList commandRows(Database& db) {
    QSqlQuery q(db.connection());
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT bed, command, outcome FROM hv_board_commands ORDER BY id")));
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString() + u("|") + q.value(1).toString() + u("|") + q.value(2).toString();
    return rows;
}

TEST(SharedBoard, WhenTheOwnersSessionEndsAStationWithABoardPortTakesTheBoardAndKeepsTheBedsState) {
    TempDatabase data(Engine::Postgres);
    // What the owner published before it was killed: bed 2 sold for 10 minutes and waiting.
    {
        Transaction tx(*data.db);
        ASSERT_TRUE(BoardShare::claimBed(*data.db, 2, 10, u("Ковалёва Мария")));
        tx.commit();
    }
    BoardShare::publish(*data.db, {2, 10, true, true, static_cast<int>(BedState::Waiting), 540, QString()},
                        true);
    LockHolder owner(data.serverName);
    ASSERT_TRUE(owner.held());

    BoardSimProcess sim;
    ASSERT_TRUE(sim.isReady());
    BoardLink link;
    BoardLinkRequester requester(link);
    BoardDiscovery discovery(link);
    Station station(data.location(), data.clock, requester, true);
    station.share.setTakeBoard([&] {
        discovery.run(sim.path(), {}, [&](const BoardDiscovery::Result& result) {
            station.ctx.boardPresent = result.found;
            station.share.setBoardPresent(result.found);
        });
    });
    QSignalSpy shown(&station.share, &BoardShareService::bedChanged);
    ASSERT_FALSE(station.share.start()) << "another session holds the board";
    EXPECT_TRUE(station.ctx.boardElsewhere);
    EXPECT_FALSE(link.isOpen()) << "only the board's owner opens the port";
    ASSERT_TRUE(waitUntil([&] { return station.ctx.bedState[2] == static_cast<int>(BedState::Waiting); }));
    EXPECT_EQ(station.ctx.bedMinutes[2], 10);
    EXPECT_TRUE(station.ctx.bedBusy[2]);

    owner.kill();
    ASSERT_TRUE(waitUntil([&] { return station.ctx.boardPresent; }, 30000));
    EXPECT_TRUE(station.share.ownsBoard());
    EXPECT_FALSE(station.ctx.boardElsewhere);
    EXPECT_TRUE(link.isOpen());
    // The sale the first owner knew of is still the bed's: minutes, client and the cancellation.
    EXPECT_EQ(station.ctx.bedMinutes[2], 10);
    EXPECT_TRUE(station.ctx.bedCancelAllowed[2]);
    const BoardShare::BedRow row = BoardShare::snapshot(*data.db).at(1);
    EXPECT_EQ(row.minutes, 10);
    EXPECT_EQ(row.client, u("Ковалёва Мария"));
    EXPECT_TRUE(row.cancelAllowed);
    // The new owner beats: the other stations see the board present again.
    ASSERT_TRUE(waitUntil([&] { return BoardShare::ownerAnswers(*data.db); }));
}

TEST(SharedBoard, AProgramLeavesThePortAloneWhileAnotherStationDrivesTheBoardAndTakesItWhenThatStationGoes) {
    TempDatabase data(Engine::Postgres);
    LockHolder owner(data.serverName);
    ASSERT_TRUE(owner.held());
    BoardSimProcess sim;
    ASSERT_TRUE(sim.isReady());
    QTemporaryDir dir;
    InstallSettings settings(dir.path());
    const DatabaseLocation at = data.location();
    settings.setDatabaseServer(at.host, at.port, at.name, at.user);
    settings.setBoardPort(sim.path());
    FakePrompt prompt;
    const auto program = Program::start(settings, data.clock, prompt);
    ASSERT_NE(program, nullptr) << prompt.errors.join(u("\n")).toStdString();
    AppContext& ctx = program->context();
    MainWindow& w = program->mainWindow();
    w.show();

    ASSERT_TRUE(waitUntil([&] { return ctx.discoveryDone; }));
    // The other station has the lock but writes no heartbeat: its board counts as absent.
    EXPECT_EQ(w.statusText(MainWindow::Status::Board), BoardStartup::kElsewhereSilentText);
    EXPECT_FALSE(program->boardLink().isOpen());
    EXPECT_FALSE(ctx.boardPresent);

    owner.kill();
    ASSERT_TRUE(waitUntil([&] { return ctx.boardPresent; }, 30000));
    EXPECT_TRUE(program->boardLink().isOpen());
    EXPECT_EQ(w.statusText(MainWindow::Status::Board), BoardLinkStatus::kBoardText);
}

TEST(SharedBoard, AnOwnerThatLostItsConnectionTakesTheBoardAgainUnlessAnotherStationTookItMeanwhile) {
    TempDatabase data(Engine::Postgres);
    NoBoard none;
    DatabaseLocation at = data.location();
    // The server lists a session by its station's name in ASCII only (others become "?").
    at.station = u("front-desk");
    // Without a board port of its own: the lock is taken at the start only, as the first station's.
    Station owner(at, data.clock, none, false);
    QSignalSpy lost(&owner.share, &BoardShareService::ownershipLost);
    ASSERT_TRUE(owner.share.start());
    owner.share.setBoardPresent(true);
    ASSERT_EQ(boardLockHolder(*data.db), at.station);

    // The server ends the owner's sessions (a restart): it takes the lock again once reconnected,
    // driving the board on meanwhile.
    PgTestCluster::endSessions(data.serverName, {at.station});
    ASSERT_TRUE(waitUntil([&] { return boardLockHolder(*data.db) == at.station; }));
    EXPECT_TRUE(owner.share.ownsBoard());
    EXPECT_EQ(lost.count(), 0);
    EXPECT_FALSE(owner.ctx.boardElsewhere);

    // Another station waits for the lock: it gets it the moment the owner's session ends, and the
    // owner, reconnected, finds it taken and lets the board go.
    LockHolder other(data.serverName);
    ASSERT_TRUE(waitUntil([&] {
        QSqlQuery q(data.db->connection());
        return q.exec(u("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted")) &&
               q.next() && q.value(0).toInt() == 1;
    }));
    PgTestCluster::endSessions(data.serverName, {at.station});
    ASSERT_TRUE(other.held());
    ASSERT_TRUE(waitUntil([&] { return lost.count() == 1; }));
    EXPECT_FALSE(owner.share.ownsBoard());
    EXPECT_TRUE(owner.ctx.boardElsewhere);
    EXPECT_EQ(boardLockHolder(*data.db), u("psql"));
}

TEST(SharedBoard, ACommandOlderThan30SecondsExpiresUnsentAndItsStationIsTold) {
    TempDatabase data(Engine::Postgres);
    SharedClock clock(data.clock.now());
    NoBoard none;
    // The owner has the lock, but no board answers it: commands wait.
    Station owner(data.location(), clock, none, true);
    ASSERT_TRUE(owner.share.start());
    DatabaseLocation elsewhere = data.location();
    elsewhere.station = u("Касса у входа");
    Station other(elsewhere, clock, none, false);
    ASSERT_FALSE(other.share.start());
    QSignalSpy told(&other.share, &BoardShareService::commandExpired);

    other.ctx.bedState[4] = static_cast<int>(BedState::Waiting);
    other.poll.requestStartStop(4);
    clock.advanceSeconds(29);
    other.ctx.bedState[1] = static_cast<int>(BedState::Tanning);
    other.poll.requestStartStop(1);
    clock.advanceSeconds(2);

    ASSERT_TRUE(told.wait(20000));
    EXPECT_EQ(told.at(0).at(0).toString(), BoardShare::expiredText.arg(4));
    EXPECT_EQ(commandRows(*data.db),
              (QStringList{u("4|80400000000000001|expired"), u("1|80100000000000000|waiting")}))
        << "the younger command still waits";
    EXPECT_EQ(told.count(), 1);
    EXPECT_TRUE(none.asked.isEmpty());
}

TEST(SharedBoard, ACancellationAtAStationWithoutTheBoardLeavesTheSkipForTheOwnerWithTheCorrection) {
    TempDatabase data(Engine::Postgres);
    NoBoard none;
    InstallSettings settings(data.dir.path());
    AppContext ctx(*data.db, data.clock, settings);
    ctx.boardElsewhere = true;
    ctx.bedState[2] = static_cast<int>(BedState::Waiting);
    ctx.bedRemaining[2] = 300;
    {
        Transaction tx(*data.db);
        ASSERT_TRUE(BoardShare::claimBed(*data.db, 2, 10, u("Петрова")));
        SessionCancel::writeCancelInfo(*data.db, 2, u("Петрова"), u("1"), u("100"), 10);
        Table lines(*data.db, SaleTables::lines);
        lines.insert();
        lines.setField(SaleTables::number, u("1"));
        lines.setField(SaleTables::date, u("16.12.2026"));
        lines.setField(SaleTables::code, SaleTables::sessionCode);
        lines.setField(SaleTables::sum, u("100"));
        lines.post();
        Table header(*data.db, SaleTables::sales);
        header.insert();
        header.setField(SaleTables::number, u("1"));
        header.setField(SaleTables::date, u("16.12.2026"));
        header.setField(SaleTables::total, u("100"));
        header.post();
        tx.commit();
    }
    const auto offer = SessionCancel::offer(ctx, 2);
    ASSERT_TRUE(offer.has_value());

    SessionCancel::cancelSession(ctx, none, *offer, 2, u("клиент ушёл"));

    EXPECT_TRUE(none.asked.isEmpty()) << "only the owner sends to the board";
    EXPECT_EQ(commandRows(*data.db),
              (QStringList{u("2|70200000000000120|waiting"), u("2|80200000000000001|waiting")}));
    EXPECT_FALSE(BoardShare::snapshot(*data.db).at(1).cancelAllowed) << "no station offers it again";
    Table header(*data.db, SaleTables::sales);
    header.first();
    EXPECT_EQ(header.field(SaleTables::total), u("50"));
}

} // namespace
