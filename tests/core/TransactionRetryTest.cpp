// A transaction the server breaks off to end a deadlock between two stations runs once more.
#include "core/Database.h"
#include "core/SharedTables.h"
#include "core/Table.h"

#include "support/Printers.h"
#include "support/TempDatabase.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

#include <atomic>
#include <thread>

using namespace helvant;

namespace {

// The update both stations run: it sets a client's phone, the first bound value, on the row whose
// surname is the second, and so takes that row's lock until the transaction ends.
const QString kPhone = QStringLiteral("UPDATE \"Клиенты\" SET \"Телефон\" = ? WHERE \"Фамилия\" = ?");

// Runs the query on the given database's own connection and returns the first column of each row
// as text, so a query that fails gives an empty list and not an exception.
QStringList stored(Database& db, const QString& sql) {
    QSqlQuery q(db.connection());
    q.exec(sql);
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Two clients are stored, and the stations then lock their rows in opposite orders so that each
// waits for the other.
TEST(TransactionRetry, ADeadlockWithAnotherStationIsRetriedOnceAndStoresItsWorkOnce) {
    TempDatabase here(Engine::Postgres);
    for (const QString& surname : {QStringLiteral("Абрамова"), QStringLiteral("Борисова")}) {
        Table clients(*here.db, ClientTable::name);
        clients.insert();
        clients.setField(ClientTable::surname, surname);
        clients.post();
    }
    // These three values are the handshake between the threads: each station waits on the other's
    // flag, and otherPid lets this station find the other's locks.
    std::atomic<bool> otherHoldsB = false;
    std::atomic<bool> hereHoldsA = false;
    std::atomic<int> otherPid = 0;
    QString otherFailure;
    // The other station locks Борисова, then Абрамова; it waits far longer than this one before
    // it looks for a deadlock, so the server breaks this station's transaction off.
    std::thread other([&] {
        try {
            Database there(here.location(), here.clock);
            Transaction tx(there);
            // SET LOCAL holds only until this transaction ends, so only the other station's
            // session waits longer.
            there.exec(QStringLiteral("SET LOCAL deadlock_timeout = '60s'"));
            there.exec(kPhone, {QStringLiteral("там"), QStringLiteral("Борисова")});
            // The server process id is what pg_locks lists for the other session's locks.
            otherPid = stored(there, QStringLiteral("SELECT pg_backend_pid()")).value(0).toInt();
            otherHoldsB = true;
            // The other station asks for Абрамова only once this station holds it, so that its
            // update blocks.
            while (!hereHoldsA)
                std::this_thread::yield();
            there.exec(kPhone, {QStringLiteral("там"), QStringLiteral("Абрамова")});
            tx.commit();
        } catch (const std::exception& e) {
            otherFailure = QString::fromUtf8(e.what());
        }
    });
    // Counts how many times runTransaction calls the body: once per attempt.
    int attempts = 0;
    try {
        here.db->runTransaction([&] {
            ++attempts;
            here.db->exec(kPhone, {QStringLiteral("здесь"), QStringLiteral("Абрамова")});
            // The history row is there to show whether the first attempt's writes were rolled
            // back.
            here.db->exec(
                QStringLiteral("INSERT INTO \"История действий\" (\"Время\", \"Действие\") VALUES (?, ?)"),
                {QStringLiteral("10:00"), QStringLiteral("здесь")});
            // Only the first attempt takes part in the handshake; the second runs after the other
            // station has committed and does not wait.
            if (attempts == 1) {
                ASSERT_TRUE(waitUntil([&] { return otherHoldsB.load(); }, 30000));
                hereHoldsA = true;
                // The other station waits for Абрамова before this one asks for Борисова.
                const QString waiting =
                    QStringLiteral("SELECT count(*) FROM pg_locks WHERE NOT granted AND pid = %1")
                        .arg(otherPid.load());
                // A count of exactly one ungranted lock means the other station's update of
                // Абрамова is queued behind this transaction.
                ASSERT_TRUE(waitUntil(
                    [&] { return stored(*here.db, waiting).value(0) == QStringLiteral("1"); }, 30000));
            }
            // On the first attempt this request closes the cycle, so the server breaks off this
            // transaction and runTransaction runs the body again.
            here.db->exec(kPhone, {QStringLiteral("здесь"), QStringLiteral("Борисова")});
        });
    } catch (const DataError& e) {
        ADD_FAILURE() << "not retried: " << e.text().toStdString();
    }
    // The thread is joined first, so that otherFailure and the rows are final before they are
    // checked.
    other.join();
    EXPECT_TRUE(otherFailure.isEmpty()) << otherFailure.toStdString();
    EXPECT_EQ(attempts, 2);
    // This station's second attempt came after the other's commit, and its first left nothing.
    EXPECT_EQ(
        stored(*here.db, QStringLiteral("SELECT \"Телефон\" FROM \"Клиенты\" WHERE \"Фамилия\" <> 'Клиент' "
                                        "ORDER BY \"Фамилия\"")),
        (QStringList{QStringLiteral("здесь"), QStringLiteral("здесь")}));
    EXPECT_EQ(stored(*here.db, QStringLiteral("SELECT \"Действие\" FROM \"История действий\"")),
              QStringList{QStringLiteral("здесь")});
}

// Each case raises the same server code on every attempt, so whether it is retried depends only on
// that code.
TEST(TransactionRetry, AnyOtherFailureOrASecondDeadlockReachesTheCallerWithNothingStored) {
    TempDatabase here(Engine::Postgres);
    const struct {
        const char* why;
        const char* raised; // the failure every attempt meets
        int attempts;
    } cases[] = {
        {"a refused write is no conflict: it would be refused again", "23505", 1},
        {"a conflict met twice", "40001", 2},
        {"a deadlock met twice", "40P01", 2},
    };
    for (const auto& c : cases) {
        int attempts = 0;
        try {
            here.db->runTransaction([&] {
                ++attempts;
                // The row is written before the failure, so that the count below shows the
                // rollback.
                here.db->exec(QStringLiteral("INSERT INTO \"История действий\" (\"Действие\") VALUES ('x')"));
                // The DO block makes the server report exactly the case's code.
                here.db->exec(
                    QStringLiteral("DO $$ BEGIN RAISE EXCEPTION 'отказ' USING ERRCODE = '%1'; END $$")
                        .arg(QString::fromLatin1(c.raised)));
            });
            ADD_FAILURE() << c.why << ": the failure was swallowed";
        } catch (const DataError& e) {
            EXPECT_EQ(e.serverCode(), QString::fromLatin1(c.raised)) << c.why;
        }
        // A count of 1 means the failure was not retried; a count of 2 means one retry, after
        // which the failure was given up to the caller.
        EXPECT_EQ(attempts, c.attempts) << c.why;
        // Every case must leave the table empty, so no later case sees rows from an earlier one.
        EXPECT_EQ(stored(*here.db, QStringLiteral("SELECT count(*) FROM \"История действий\"")),
                  QStringList{QStringLiteral("0")})
            << c.why;
    }
}

} // namespace
