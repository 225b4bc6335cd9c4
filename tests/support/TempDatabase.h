#pragma once

#include "core/Clock.h"
#include "core/Database.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// The engines the data layer runs on; tests of the data layer and of posting run on each.
enum class Engine { Sqlite, Postgres };

inline std::ostream& operator<<(std::ostream& os, Engine e) {
    return os << (e == Engine::Sqlite ? "SQLite" : "PostgreSQL");
}

// Names the instances of a test parameterised over the engine ("SQLite", "PostgreSQL").
struct EngineName {
    std::string operator()(const ::testing::TestParamInfo<Engine>& info) const {
        return info.param == Engine::Sqlite ? "SQLite" : "PostgreSQL";
    }
};

// The throwaway PostgreSQL cluster of the tests (scripts/pg-test-cluster.sh). CTest starts it as
// a fixture and names its socket folder in HELVANT_TEST_PG; a test program run by hand finds it
// at the script's default folder once started there.
namespace PgTestCluster {

QString socketFolder();
// Whether the tests must have it: true under CTest, where a missing cluster is a failure.
bool required();
bool available();
// A new empty database (UTF-8, Russian ICU order) in the cluster; its name.
QString createDatabase();
void dropDatabase(const QString& name);
// Runs statements, unprepared, on a database of the cluster as another program would.
void exec(const QString& database, const QStringList& statements);
helvant::DatabaseLocation location(const QString& name);

} // namespace PgTestCluster

// Skips (run by hand) or fails (under CTest) a PostgreSQL test when the cluster isn't running.
#define REQUIRE_ENGINE(engine)                                                                               \
    do {                                                                                                     \
        if ((engine) == Engine::Postgres && !PgTestCluster::available()) {                                   \
            if (PgTestCluster::required())                                                                   \
                FAIL() << "the PostgreSQL test cluster is not running at "                                   \
                       << PgTestCluster::socketFolder().toStdString();                                       \
            GTEST_SKIP() << "start it with scripts/pg-test-cluster.sh start";                                \
        }                                                                                                    \
    } while (false)

// A fresh database, with a clock the test sets: a file in a temporary directory, or a new
// database in the PostgreSQL test cluster (dropped at the end).
struct TempDatabase {
    explicit TempDatabase(QDateTime now = QDateTime(QDate(2026, 12, 16), QTime(10, 0, 0)))
        : TempDatabase(Engine::Sqlite, std::move(now)) {}
    explicit TempDatabase(Engine e, QDateTime now = QDateTime(QDate(2026, 12, 16), QTime(10, 0, 0)))
        : engine(e), clock(std::move(now)) {
        if (engine == Engine::Postgres && PgTestCluster::available())
            serverName = PgTestCluster::createDatabase();
        open();
    }
    ~TempDatabase() {
        db.reset();
        if (!serverName.isEmpty())
            PgTestCluster::dropDatabase(serverName);
    }
    TempDatabase(const TempDatabase&) = delete;
    TempDatabase& operator=(const TempDatabase&) = delete;

    QString path() const { return QDir(dir.path()).filePath(QStringLiteral("base1.db")); }
    helvant::DatabaseLocation location() const {
        return engine == Engine::Postgres ? PgTestCluster::location(serverName)
                                          : helvant::DatabaseLocation::file(path());
    }
    // Closes the connection and opens the same database again.
    void reopen() {
        db.reset();
        open();
    }

    Engine engine;
    QString serverName;
    QTemporaryDir dir;
    helvant::ManualClock clock;
    std::unique_ptr<helvant::Database> db;

private:
    void open() {
        // Without the cluster the test has failed or skipped already; the database stays unopened.
        if (engine == Engine::Postgres && serverName.isEmpty())
            return;
        db = std::make_unique<helvant::Database>(location(), clock);
    }
};
