// Two stations writing one server database: each has its own connection and cursors.
#include "core/Database.h"
#include "core/InstallSettings.h"
#include "core/Table.h"

#include "support/Printers.h"
#include "support/TempDatabase.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSysInfo>
#include <QTemporaryDir>

#include <functional>
#include <thread>

using namespace helvant;

namespace {

const QString kClients = QStringLiteral("Клиенты");
const QString kNumber = QStringLiteral("№");
const QString kSurname = QStringLiteral("Фамилия");
const QString kPhone = QStringLiteral("Телефон");

class StationsTest : public ::testing::Test {
protected:
    // The fixture holds two connections to one PostgreSQL database: `here` owns it, and `there`
    // opens the same location with the same clock as a second station. The constructor adds one
    // client and keeps the number the database gave him as text, the form `locate` takes.
    StationsTest() : here(Engine::Postgres), there(here.location(), here.clock) {
        Table clients(*here.db, kClients);
        clients.insert();
        clients.setField(kSurname, QStringLiteral("Иванова"));
        clients.setField(kPhone, QStringLiteral("111"));
        clients.post();
        client = QString::number(clients.fieldInt(kNumber));
    }

    // A cursor of a station standing on the client, as a screen showing him holds it.
    std::unique_ptr<Table> onClient(Database& db) {
        auto t = std::make_unique<Table>(db, kClients);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return void and cannot be used
        // in a function that returns a value.
        EXPECT_TRUE(t->locate(kNumber, client));
        t->field(kSurname); // read, as the screen shows it
        return t;
    }

    // Reads straight through `here`'s connection, bypassing every cursor. A missing row comes back
    // as the marker "(удалён)", which the cases compare against.
    QString stored(const QString& field) {
        QSqlQuery q(here.db->connection());
        q.prepare(QStringLiteral("SELECT \"%1\" FROM \"Клиенты\" WHERE \"№\" = ?").arg(field));
        q.addBindValue(client.toLongLong());
        q.exec();
        return q.next() ? q.value(0).toString() : QStringLiteral("(удалён)");
    }

    TempDatabase here;
    Database there;
    QString client;
};

TEST_F(StationsTest, AWriteOverARecordAnotherStationChangedOrDeletedIsRefusedAndOverwritesNothing) {
    using Step = std::function<void(Table&)>;
    const Step changeSurname = [](Table& t) {
        t.edit();
        t.setField(kSurname, QStringLiteral("Петрова"));
        t.post();
    };
    const Step remove = [](Table& t) {
        t.remove();
    };
    const Step changePhone = [](Table& t) {
        t.edit();
        t.setField(kPhone, QStringLiteral("222"));
        t.post();
    };
    const struct {
        Step other;     // what the other station does
        bool afterEdit; // after this station began its edit, else before
        Step ours;      // what this station then does
        QString refusal;
        QString surname; // stored afterwards
        const char* why;
    } cases[] = {
        {changeSurname, false, changePhone, Table::changedElsewhere, QStringLiteral("Петрова"),
         "an edit of a record read before the other station's write"},
        {changeSurname, true, changePhone, Table::changedElsewhere, QStringLiteral("Петрова"),
         "the other station's write between this one's edit and post"},
        {changeSurname, false, remove, Table::changedElsewhere, QStringLiteral("Петрова"),
         "a deletion of a record changed meanwhile"},
        {remove, false, changePhone, Table::deletedElsewhere, QStringLiteral("(удалён)"),
         "an edit of a record deleted meanwhile"},
        {remove, true, changePhone, Table::deletedElsewhere, QStringLiteral("(удалён)"),
         "a deletion between this one's edit and post"},
    };
    // The cases share one record, so each case first puts it back as the fixture left it.
    for (const auto& c : cases) {
        here.db->exec(QStringLiteral("UPDATE \"Клиенты\" SET \"Фамилия\" = 'Иванова', \"Телефон\" = '111'"));
        // An earlier case deleted the client, so he is inserted again under the same number that
        // `client` holds.
        if (stored(kSurname) == QStringLiteral("(удалён)"))
            here.db->exec(
                QStringLiteral("INSERT INTO \"Клиенты\" (\"№\", \"Фамилия\", \"Телефон\") VALUES (?, "
                               "'Иванова', '111')"),
                {client.toLongLong()});
        // Fresh cursors each case: both stations read the record before the other one writes.
        const auto ours = onClient(*here.db);
        const auto theirs = onClient(there);
        // With afterEdit set, our edit is already open when the other station writes, so the
        // conflict can only be found at post.
        if (c.afterEdit)
            ours->edit();
        c.other(*theirs);
        try {
            c.ours(*ours);
            // Reached only when our step threw no DataError.
            ADD_FAILURE() << c.why << ": written";
        } catch (const DataError& e) {
            EXPECT_EQ(e.text(), c.refusal) << c.why;
        }
        // The other station's surname survives, our phone "222" never lands, and the refused
        // cursor is back in Browse.
        EXPECT_EQ(stored(kSurname), c.surname) << c.why;
        EXPECT_NE(stored(kPhone), QStringLiteral("222")) << c.why;
        EXPECT_EQ(ours->state(), Table::State::Browse) << c.why;
        // The refused cursor reads the record as it is now, so the screen shows the other write.
        if (c.surname != QStringLiteral("(удалён)")) {
            // ASSERT here ends the whole test, not just this case.
            ASSERT_TRUE(ours->locate(kNumber, client)) << c.why;
            EXPECT_EQ(ours->field(kSurname), c.surname) << c.why;
        }
    }
}

// Each append reads the phone and adds "1". Ours makes "111" into "1111", second makes "11111",
// ours again makes "111111", and `theirs`, once refreshed, makes "1111111".
TEST_F(StationsTest, WritesOverTheRecordAsLastReadGoThrough) {
    const auto ours = onClient(*here.db);
    const auto second = onClient(*here.db);
    const auto theirs = onClient(there);
    const auto append = [](Table& t) {
        t.edit();
        t.setField(kPhone, t.field(kPhone) + QStringLiteral("1"));
        t.post();
    };
    // A station's cursors see its own writes.
    for (Table* t : {ours.get(), second.get(), ours.get()})
        append(*t);
    // The other station writes once it has read the record again, as its screen does.
    theirs->refresh();
    append(*theirs);
    EXPECT_EQ(stored(kPhone), QStringLiteral("1111111"));
}

// The total starts at 100. Ours adds 10 inside an uncommitted transaction. The other station
// blocks on the record until the commit, then adds 1 to the stored 110, giving 111. Reading 100
// would store 101 and lose our 10.
TEST_F(StationsTest, ARunningTotalTwoStationsAddToAtOnceCountsBoth) {
    const QString kSpent = QStringLiteral("Потрачено");
    const auto add = [&](Table& t, int amount) {
        t.editLatest();
        t.setField(kSpent, QString::number(t.field(kSpent).toInt() + amount));
        t.post();
    };
    here.db->exec(QStringLiteral("UPDATE \"Клиенты\" SET \"Потрачено\" = '100'"));
    Transaction first(*here.db);
    const auto ours = onClient(*here.db);
    add(*ours, 10);

    // The other station adds while this one's transaction holds the record: it waits for it and
    // then adds to what this one stored.
    QString otherError;
    // The thread opens its own Database, named "second-desk" so that pg_stat_activity can find its
    // session.
    std::thread other([&] {
        try {
            DatabaseLocation where = here.location();
            where.station = QStringLiteral("second-desk");
            Database db(where, here.clock);
            Transaction tx(db);
            const auto theirs = onClient(db);
            add(*theirs, 1);
            tx.commit();
        } catch (const DataError& e) {
            otherError = e.text();
        }
    });
    // Polls over the `there` connection until exactly one "second-desk" session is waiting on a
    // lock. This proves the other station really waited before we commit.
    const bool waited = waitUntil([&] {
        QSqlQuery q(there.connection());
        return q.exec(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE application_name = "
                                     "'second-desk' AND wait_event_type = 'Lock'")) &&
               q.next() && q.value(0).toInt() == 1;
    });
    // Commit before join: the thread is blocked on our lock, so joining first would never return.
    first.commit();
    other.join();
    EXPECT_TRUE(waited) << "the other station did not wait for the record";
    // otherError is written by the thread and read only after join.
    EXPECT_EQ(otherError, QString());
    EXPECT_EQ(stored(kSpent), QStringLiteral("111"));
}

// With nothing stored, the station name is the host name. A set name loses its surrounding spaces,
// so "  Reception-2 " becomes "Reception-2", and the database location carries it too.
TEST_F(StationsTest, TheStationIsNamedByItsSettingOrTheHostAndTheServerKnowsTheSessionByIt) {
    QTemporaryDir dir;
    InstallSettings settings(dir.path());
    EXPECT_EQ(settings.stationName(), QSysInfo::machineHostName());
    settings.setStationName(QStringLiteral("  Reception-2 "));
    EXPECT_EQ(settings.stationName(), QStringLiteral("Reception-2"));
    EXPECT_EQ(settings.databaseLocation().stationName(), QStringLiteral("Reception-2"));

    DatabaseLocation where = here.location();
    where.station = QStringLiteral("Reception-2' host=elsewhere");
    Database named(where, here.clock);
    QSqlQuery q(named.connection());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT current_setting('application_name')")) && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Reception-2' host=elsewhere"));
}

} // namespace
