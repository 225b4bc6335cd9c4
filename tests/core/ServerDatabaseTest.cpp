// What only a database on a PostgreSQL server does: the data-layer cases both engines share run
// in TableTest and DatabaseTest on each engine.
#include "core/Database.h"
#include "core/Schema.h"
#include "core/SqlDialect.h"
#include "core/Table.h"

#include "support/Printers.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>

#include <atomic>
#include <thread>
#include <vector>

using namespace helvant;

namespace {

class ServerDatabase : public ::testing::Test {};

// A database with nothing in it, as an administrator creates it for the salon; dropped at the end.
struct EmptyServerDatabase {
    EmptyServerDatabase() : name(PgTestCluster::createDatabase()) {}
    ~EmptyServerDatabase() { PgTestCluster::dropDatabase(name); }
    DatabaseLocation location() const { return PgTestCluster::location(name); }
    QString name;
};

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
    return lines(db, QStringLiteral("SELECT table_name, column_name, data_type, collation_name "
                                    "FROM information_schema.columns WHERE table_schema = 'public' "
                                    "ORDER BY table_name, column_name")) +
           lines(db, QStringLiteral("SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = 'public' "
                                    "ORDER BY indexname")) +
           lines(db, QStringLiteral("SELECT event_object_table, trigger_name, event_manipulation "
                                    "FROM information_schema.triggers ORDER BY 1, 2, 3"));
}

int count(Database& db, const QString& table) {
    Table t(db, table);
    return t.recordCount();
}

} // namespace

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
