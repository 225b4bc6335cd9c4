// The board shared by stations on one server database: its owner's lock handed over when the
// owner's session ends, and commands that wait too long for the owner.
#include "beds/BedPoll.h"
#include "beds/BoardShare.h"
#include "beds/BoardShareService.h"
#include "board/BoardAnswer.h"
#include "board/BoardDiscovery.h"
#include "board/BoardLink.h"
#include "board/BoardRequester.h"
#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/Database.h"
#include "core/InstallSettings.h"

#include "support/BoardSimProcess.h"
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
    bool request(const QString&, AnswerHandler) override { return false; }
};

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
    QSqlQuery q(data.db->connection());
    ASSERT_TRUE(q.exec(u("SELECT command, station, outcome FROM hv_board_commands ORDER BY id")));
    QStringList commands;
    while (q.next())
        commands << q.value(0).toString() + u("|") + q.value(1).toString() + u("|") + q.value(2).toString();
    EXPECT_EQ(commands, (QStringList{u("80400000000000001|Касса у входа|expired"),
                                     u("80100000000000000|Касса у входа|waiting")}))
        << "the younger command still waits";
    EXPECT_EQ(told.count(), 1);
}

} // namespace
