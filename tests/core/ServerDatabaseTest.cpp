// What only a database on a PostgreSQL server does: the data-layer cases both engines share run
// in TableTest and DatabaseTest on each engine.
#include "core/ConnectionKeeper.h"
#include "core/Database.h"
#include "core/Schema.h"
#include "core/SqlDialect.h"
#include "core/Table.h"

#include "support/Printers.h"
#include "support/TempDatabase.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

using namespace helvant;

namespace {

class ServerDatabase : public ::testing::Test {};

// A database with nothing in it, as an administrator creates it for the salon; dropped at the end.
struct EmptyServerDatabase {
    // Creates a fresh database on the test cluster when built and drops it when destroyed, so each
    // one lives exactly as long as its scope; the upgrade test makes one on each pass of its loop.
    EmptyServerDatabase() : name(PgTestCluster::createDatabase()) {}
    ~EmptyServerDatabase() { PgTestCluster::dropDatabase(name); }
    DatabaseLocation location() const { return PgTestCluster::location(name); }
    QString name;
};

// A session of its own holding the program's lock exclusively, as the copy of a file onto the
// server does; held tells whether it got it.
struct CopyHold {
    // Opens a separate QPSQL connection under a fixed name and runs the dialect's exclusive-hold
    // statement. held is true only when that statement ran, returned a row and the row's first
    // value is true. While stations are open, the tests expect false back rather than a wait.
    explicit CopyHold(const DatabaseLocation& at) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), kConnection);
        db.setHostName(at.host);
        db.setPort(at.port);
        db.setDatabaseName(at.name);
        db.setUserName(at.user);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        held = q.exec(SqlDialect::postgres().holdExclusively()) && q.next() && q.value(0).toBool();
    }
    // Closes and then removes the fixed-name connection. The constructor's handle was local and is
    // gone by now, so the name is no longer in use. Because the name is fixed, only one CopyHold
    // may live at a time.
    ~CopyHold() {
        QSqlDatabase::database(kConnection, false).close();
        QSqlDatabase::removeDatabase(kConnection);
    }
    CopyHold(const CopyHold&) = delete;
    CopyHold& operator=(const CopyHold&) = delete;

    static inline const QString kConnection = QStringLiteral("copy-hold");
    bool held = false;
};

// Runs raw SQL on the database's connection and returns one string per row, with the column values
// joined by '|'. A failed statement is recorded as a test failure and yields an empty list.
QStringList lines(Database& db, const QString& sql) {
    QStringList out;
    QSqlQuery q(db.connection());
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i).toString();
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

// Tables, fields with their types and order, indexes and triggers, as the database holds them.
QStringList schemaOf(Database& db) {
    // Appends three catalog listings, each sorted, so two databases with the same schema give
    // equal lists. Collation names are included, so a column with a different collation shows up
    // as a difference.
    return lines(db, QStringLiteral("SELECT table_name, column_name, data_type, collation_name "
                                    "FROM information_schema.columns WHERE table_schema = 'public' "
                                    "ORDER BY table_name, column_name")) +
           lines(db, QStringLiteral("SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = 'public' "
                                    "ORDER BY indexname")) +
           lines(db, QStringLiteral("SELECT event_object_table, trigger_name, event_manipulation "
                                    "FROM information_schema.triggers ORDER BY 1, 2, 3"));
}

// Counts through the program's Table rather than raw SQL, so the count goes through the data layer
// under test.
int count(Database& db, const QString& table) {
    Table t(db, table);
    return t.recordCount();
}

const QString kClients = QStringLiteral("Клиенты");
const QString kSurname = QStringLiteral("Фамилия");

QString lostText(const DatabaseLocation& where) {
    return QStringLiteral("Нет связи с сервером базы данных «%1»").arg(where.description());
}

void addClient(Table& clients, const QString& surname) {
    clients.insert();
    clients.setField(kSurname, surname);
    clients.post();
}

} // namespace

// For every version from 1 up to, but not including, the current one, an older database is built:
// the upgrade steps from 0 to that version are applied, the version is stored and one client is
// added. Opening it must upgrade rather than create, match the freshly created schema exactly,
// store the current version and keep the client.
TEST_F(ServerDatabase, ADatabaseOfAnyOlderVersionIsUpgradedToTheSchemaOfANewOne) {
    TempDatabase fresh(Engine::Postgres);
    const QStringList expected = schemaOf(*fresh.db);
    ASSERT_FALSE(expected.filter(QStringLiteral("ix_clients_az_Фамилия_prefix")).isEmpty());
    for (int version = 1; version < Schema::currentVersion(); ++version) {
        EmptyServerDatabase older;
        const SqlDialect& pg = SqlDialect::postgres();
        QStringList steps = Schema::upgradeStatements(Schema::current(), 0, version, pg);
        steps << pg.storeSchemaVersion(version);
        steps << QStringLiteral("INSERT INTO \"Клиенты\" (\"Фамилия\") VALUES ('Иванова')");
        PgTestCluster::exec(older.name, steps);

        Database db(older.location(), fresh.clock);
        EXPECT_FALSE(db.created());
        EXPECT_EQ(schemaOf(db), expected) << "from version " << version;
        EXPECT_EQ(lines(db, QStringLiteral("SELECT version FROM hv_schema_version")),
                  QStringList{QString::number(Schema::currentVersion())});
        Table clients(db, QStringLiteral("Клиенты"));
        ASSERT_EQ(clients.recordCount(), 1);
        clients.first();
        EXPECT_EQ(clients.field(QStringLiteral("Фамилия")), QStringLiteral("Иванова"));
    }
}

TEST_F(ServerDatabase, RepeatedJournalSlotsAreListedAndStopTheUpgrade) {
    EmptyServerDatabase older;
    const SqlDialect& pg = SqlDialect::postgres();
    // One version before liveStationsSince, so opening has to carry the database through the
    // liveStationsSince upgrade.
    const int before = Schema::liveStationsSince - 1;
    QStringList steps = Schema::upgradeStatements(Schema::current(), 0, before, pg);
    steps << pg.storeSchemaVersion(before);
    // Two slots are inserted twice and one once; the error must list the two repeated slots with
    // their count, each on its own line.
    for (const char* slot : {"'16.12.2026', '10:00'", "'16.12.2026', '10:00'", "'16.12.2026', '10:20'",
                             "'17.12.2026', '07:00'", "'17.12.2026', '07:00'"})
        steps << QStringLiteral("INSERT INTO \"Журнал\" (\"Дата\", \"Время\") VALUES (%1)")
                     .arg(QLatin1String(slot));
    PgTestCluster::exec(older.name, steps);
    ManualClock clock(QDateTime(QDate(2026, 12, 16), QTime(10, 0, 0)));
    try {
        Database db(older.location(), clock);
        ADD_FAILURE() << "upgraded with a journal slot twice";
    } catch (const DataError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("«Журнал»"))) << e.text().toStdString();
        EXPECT_TRUE(
            e.text().contains(QStringLiteral("16.12.2026, 10:00 (2 раза)\n17.12.2026, 07:00 (2 раза)\n")))
            << e.text().toStdString();
    }
    // Opened read-only so that the check itself changes nothing; the stored version is still the
    // old one, so the refused upgrade left the version number untouched.
    Database check(older.location(), clock, Database::Access::ReadOnly);
    EXPECT_EQ(check.dialect().schemaVersion(check.connection()), before) << "left as it was";
}

// Three threads open the same empty database at once. Exactly one must report that it created the
// content, none may fail, and the counts afterwards must match a single creation.
TEST_F(ServerDatabase, ProgramsStartingTogetherOnAnEmptyDatabaseCreateItsContentOnce) {
    EmptyServerDatabase empty;
    ManualClock clock(QDateTime(QDate(2026, 12, 16), QTime(10, 0, 0)));
    std::atomic<int> created = 0;
    std::atomic<int> failed = 0;
    std::vector<std::thread> programs;
    for (int i = 0; i < 3; ++i)
        programs.emplace_back([&] {
            try {
                Database db(empty.location(), clock);
                created += db.created() ? 1 : 0;
            } catch (const DataError&) {
                ++failed;
            }
        });
    for (auto& p : programs)
        p.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(created, 1);
    Database db(empty.location(), clock);
    EXPECT_EQ(count(db, QStringLiteral("Клиенты")), 1);
    EXPECT_EQ(count(db, QStringLiteral("Журнал")), 42);
    EXPECT_EQ(count(db, QStringLiteral("Солярии")), 16);
}

// A row posted to a basket table through one connection is invisible to a second connection on the
// same database, while the first connection sees it.
TEST_F(ServerDatabase, EachConnectionHasItsOwnBasket) {
    TempDatabase t(Engine::Postgres);
    Database second(t.location(), t.clock);
    for (const char* name : {"Продажа", "ПродажаАб", "Копия Список товаров"}) {
        const QString table = QString::fromUtf8(name);
        Table mine(*t.db, table);
        mine.insert();
        mine.setField(mine.fieldNames().front(), QStringLiteral("1"));
        mine.post();
        Table theirs(second, table);
        EXPECT_EQ(theirs.recordCount(), 0) << name;
        EXPECT_EQ(mine.recordCount(), 1) << name;
    }
    // A basket lives as long as its connection: the next start finds it empty.
    t.reopen();
    EXPECT_EQ(count(*t.db, QStringLiteral("Продажа")), 0);
}

TEST_F(ServerDatabase, RefusesADatabaseItCannotUseAndNeverShowsThePassword) {
    EmptyServerDatabase foreign;
    PgTestCluster::exec(foreign.name, {QStringLiteral("CREATE TABLE accounts (id integer)")});
    ManualClock clock(QDateTime(QDate(2026, 12, 16), QTime(10, 0, 0)));
    // The password is set only on this location, so its absence from both messages is checked
    // against a real value.
    DatabaseLocation where = foreign.location();
    where.password = QStringLiteral("секрет-123");
    try {
        Database db(where, clock);
        FAIL() << "a database holding another program's tables was taken";
    } catch (const DataError& e) {
        EXPECT_TRUE(e.text().startsWith(
            QStringLiteral("Не удалось создать базу данных «%1».").arg(where.description())))
            << e.text().toStdString();
        EXPECT_FALSE(e.text().contains(where.password));
    }
    // Querying the foreign table afterwards shows that the refusal did not drop it.
    PgTestCluster::exec(foreign.name, {QStringLiteral("SELECT id FROM accounts")}); // left as it was

    where.name = QStringLiteral("нет_такой_базы");
    try {
        Database db(where, clock);
        FAIL() << "a missing database was taken";
    } catch (const DataError& e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("Не удалось открыть базу данных «нет_такой_базы (")))
            << e.text().toStdString();
        EXPECT_FALSE(e.text().contains(where.password));
    }
}

// The read-only connection can count, but its post throws, and the writable connection still sees
// only the one client the database started with.
TEST_F(ServerDatabase, AReadOnlyConnectionRefusesEveryWrite) {
    TempDatabase t(Engine::Postgres);
    Database reader(t.location(), t.clock, Database::Access::ReadOnly);
    EXPECT_EQ(count(reader, QStringLiteral("Клиенты")), 1);
    Table clients(reader, QStringLiteral("Клиенты"));
    clients.insert();
    clients.setField(QStringLiteral("Фамилия"), QStringLiteral("Петрова"));
    EXPECT_THROW(clients.post(), DataError);
    EXPECT_EQ(count(*t.db, QStringLiteral("Клиенты")), 1);
}

// Two stations share the database and see each other's writes. A copy's exclusive hold succeeds
// only once both are gone, and while it holds, a new station is refused with the copy-in-progress
// text.
TEST_F(ServerDatabase, StationsWorkSideBySideWhileACopyOntoTheServerWaitsForThemAll) {
    TempDatabase t(Engine::Postgres);
    const auto station = Database::Access::Station;
    auto first = std::make_unique<Database>(t.location(), t.clock, station);
    auto second = std::make_unique<Database>(t.location(), t.clock, station);
    Table clients(*second, kClients);
    addClient(clients, QStringLiteral("Петрова"));
    EXPECT_EQ(count(*first, kClients), 2);
    // A copy of a file onto the server waits until the last station has gone.
    EXPECT_FALSE(CopyHold(t.location()).held);
    first.reset();
    EXPECT_FALSE(CopyHold(t.location()).held);
    second.reset();
    // Named, so the hold lasts to the end of the test, while the station below tries to start.
    CopyHold copy(t.location());
    ASSERT_TRUE(copy.held);
    // While it holds the database no station starts on it.
    try {
        Database refused(t.location(), t.clock, station);
        ADD_FAILURE() << "a station started while a copy held the database";
    } catch (const DataError& e) {
        EXPECT_EQ(e.text(), Database::copyInProgressText(t.location()));
    }
}

// A station loses its session in the middle of a transaction. The failing write names the table
// and the loss, and the listener is told once. Every later read, write or new transaction is
// refused. After reconnecting, the half-done change is gone, the basket is back and empty, and the
// lock is held again.
TEST_F(ServerDatabase, ALostConnectionRefusesEveryStatementUntilReconnectedAndLeavesNothingHalfWritten) {
    TempDatabase t(Engine::Postgres);
    Database db(t.location(), t.clock, Database::Access::Station);
    int told = 0;
    db.setConnectionLostListener([&] { ++told; });
    Table clients(db, kClients);
    Table basket(db, QStringLiteral("Продажа"));
    basket.insert();
    basket.setField(basket.fieldNames().front(), QStringLiteral("1"));
    basket.post();
    const QString lost = lostText(t.location());
    {
        // A two-step change whose connection breaks between its steps.
        Transaction tx(db);
        addClient(clients, QStringLiteral("Петрова"));
        PgTestCluster::endSession(db);
        try {
            addClient(clients, QStringLiteral("Сидорова"));
            FAIL() << "a write on a broken connection succeeded";
        } catch (const DataError& e) {
            EXPECT_TRUE(e.text().startsWith(
                QStringLiteral("Не удалось сохранить запись в таблице \"Клиенты\".\n") + lost))
                << e.text().toStdString();
        }
    }
    EXPECT_TRUE(db.connectionLost());
    EXPECT_EQ(told, 1);
    EXPECT_EQ(db.connectionLostText(), lost);
    // Until it is back, reads and writes are refused at once with the same words.
    for (const auto& step : std::vector<std::function<void()>>{
             [&] { clients.recordCount(); }, [&] { addClient(clients, QStringLiteral("Орлова")); },
             [&] {
                 Transaction again(db);
             }}) {
        try {
            // Each step, whether a read, a write or the start of a transaction, must throw at once
            // while the connection is lost.
            step();
            ADD_FAILURE() << "a statement ran on a lost connection";
        } catch (const DataError& e) {
            EXPECT_TRUE(e.text().contains(lost)) << e.text().toStdString();
        }
    }

    db.reconnect();
    EXPECT_FALSE(db.connectionLost());
    // Nothing of the broken change was kept; the cursors made before read afresh.
    EXPECT_EQ(clients.recordCount(), 1);
    // One row, the client the database started with: the client added inside the broken
    // transaction is seen neither by the station's own cursor nor by a fresh count.
    EXPECT_EQ(count(*t.db, kClients), 1);
    addClient(clients, QStringLiteral("Орлова"));
    EXPECT_EQ(count(*t.db, kClients), 2);
    // The connection's own basket is there again, empty, and the database is held again.
    EXPECT_EQ(basket.recordCount(), 0);
    basket.insert();
    basket.setField(basket.fieldNames().front(), QStringLiteral("2"));
    basket.post();
    EXPECT_EQ(basket.recordCount(), 1);
    // A copy cannot take the hold, which shows the reconnected station holds its lock again.
    EXPECT_FALSE(CopyHold(t.location()).held) << "the station's lock is held again";
}

// With another station open, a reconnect succeeds at once. Once both sessions have ended, a copy
// can take the exclusive hold; a reconnect made meanwhile throws and leaves the connection lost
// until the copy lets go.
TEST_F(ServerDatabase, AStationReconnectsBesideTheOthersAndWaitsOutACopyHoldingTheDatabase) {
    TempDatabase t(Engine::Postgres);
    const auto station = Database::Access::Station;
    Database db(t.location(), t.clock, station);
    Database other(t.location(), t.clock, station);
    PgTestCluster::endSession(db);
    EXPECT_FALSE(db.checkConnection());
    db.reconnect();
    EXPECT_FALSE(db.connectionLost()) << "another station on the database keeps nobody out";

    // Only a copy holds it otherwise; the attempts made meanwhile fail and a later one succeeds.
    PgTestCluster::endSession(db);
    // The other station's Database object still exists, but with its session ended it no longer
    // holds the lock, so the copy below can get it.
    PgTestCluster::endSession(other);
    EXPECT_FALSE(db.checkConnection());
    {
        CopyHold copy(t.location());
        ASSERT_TRUE(copy.held);
        EXPECT_THROW(db.reconnect(), DataError);
        EXPECT_TRUE(db.connectionLost());
    }
    db.reconnect();
    EXPECT_FALSE(db.connectionLost());
    EXPECT_EQ(count(db, kClients), 1);
}

// The keeper notices the ended session while the server refuses connections and reports the lost
// text once. It retries with growing waits and reconnects when the server accepts again, clearing
// the status, then goes on to mend a second loss.
TEST_F(ServerDatabase, TheKeeperSeesTheLossAtOnceAndReconnectsByItselfWaitingLongerEachTime) {
    TempDatabase t(Engine::Postgres);
    Database db(t.location(), t.clock, Database::Access::Station);
    using std::chrono::milliseconds;
    // The shortest and longest waits between attempts; the test waits for nextWait to reach the
    // second.
    ConnectionKeeper keeper(db, {milliseconds(10), milliseconds(80)});
    QSignalSpy status(&keeper, &ConnectionKeeper::statusChanged);
    QSignalSpy reconnected(&keeper, &ConnectionKeeper::reconnected);
    {
        // While this object lives, the server refuses the keeper's attempts; leaving the block
        // lets them succeed.
        PgTestCluster::ClosedDatabase down(t.serverName);
        PgTestCluster::endSession(db);
        // Seen without any statement of the program's own.
        ASSERT_TRUE(waitUntil([&] { return db.connectionLost(); }, 20000));
        EXPECT_EQ(keeper.statusText(), lostText(t.location()));
        ASSERT_EQ(status.count(), 1);
        EXPECT_EQ(status.at(0).at(0).toString(), lostText(t.location()));
        // The server still refuses: the attempts go on, ever further apart, up to the longest wait.
        ASSERT_TRUE(waitUntil([&] { return keeper.nextWait() == milliseconds(80); }, 20000));
        EXPECT_EQ(reconnected.count(), 0);
    }
    ASSERT_TRUE(waitUntil([&] { return reconnected.count() == 1; }, 20000));
    EXPECT_TRUE(keeper.statusText().isEmpty());
    EXPECT_EQ(status.last().at(0).toString(), QString());
    EXPECT_EQ(count(db, kClients), 1);
    // Watched again after the reconnection: a second loss is seen and mended as well.
    PgTestCluster::endSession(db);
    ASSERT_TRUE(waitUntil([&] { return reconnected.count() == 2; }, 20000));
    EXPECT_EQ(count(db, kClients), 1);
}

TEST_F(ServerDatabase,
       AStationFollowingTheServerTellsItsTimeThroughItsOwnClockMeasuredAgainAtEachReconnection) {
    TempDatabase t(Engine::Postgres);
    // The test's cluster runs on this computer: its clock is the server's.
    const auto nearServerTime = [](const QDateTime& told, qint64 aheadSeconds) {
        // Passes when the told time is within a minute of this computer's clock shifted by
        // aheadSeconds. The station clock below is a day and a half off, far outside that margin,
        // so only a time taken from the server can pass.
        return std::abs(told.msecsTo(QDateTime::currentDateTime().addSecs(aheadSeconds))) < 60000;
    };
    // The station's clock is a day and a half behind and stands still unless moved.
    ManualClock station(QDateTime::currentDateTime().addSecs(-36 * 3600));
    Database following(t.location(), station, Database::Access::ReadWrite, TimeSource::Server);
    Database own(t.location(), station);

    EXPECT_TRUE(nearServerTime(following.clock().now(), 0))
        << following.clock().now().toString().toStdString();
    EXPECT_EQ(own.clock().now(), station.now()) << "a station that doesn't follow the server keeps its clock";
    // Between measurements the station's clock counts the time.
    station.advanceSeconds(3600);
    EXPECT_TRUE(nearServerTime(following.clock().now(), 3600));

    PgTestCluster::endSession(following);
    ASSERT_FALSE(following.checkConnection());
    // After reconnecting, it tells about now again although the station clock is still an hour
    // ahead, so the offset was measured afresh rather than kept.
    following.reconnect();
    EXPECT_TRUE(nearServerTime(following.clock().now(), 0)) << "measured again on reconnecting";

    // A file has no other clock than the station's.
    Database file(DatabaseLocation::file(t.dir.filePath(QStringLiteral("station.db"))), station,
                  Database::Access::ReadWrite, TimeSource::Server);
    // A file database opened with TimeSource::Server still tells exactly the station's time.
    EXPECT_EQ(file.clock().now(), station.now());
}
