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
// a fixture in a folder of the build's own, which the test programs know; HELVANT_TEST_PG names
// another. A test program run by hand also finds it at the script's default folder once started
// there, and fails its PostgreSQL cases without it.
namespace PgTestCluster {

QString socketFolder();
bool available();
// A new empty database (UTF-8, Russian ICU order) in the cluster; its name. Throws, failing the
// test with a message saying how to start the cluster, when it isn't running.
QString createDatabase();
void dropDatabase(const QString& name);
// Runs statements, unprepared, on a database of the cluster as another program would.
void exec(const QString& database, const QStringList& statements);
helvant::DatabaseLocation location(const QString& name);

// Ends the connection's session on the server, as a restart of the server does, and returns once
// the session is gone. The program's side notices at its next look.
void endSession(helvant::Database& db);
// Ends the sessions the stations named hold on the database (every session when none is named), as a
// restart of the server does, and returns once they are gone.
void endSessions(const QString& database, const QStringList& stations = {});

// While it lives, the database takes no new connections (as a server that is down): the
// sessions it has go on until they end.
class ClosedDatabase {
public:
    explicit ClosedDatabase(const QString& name);
    ~ClosedDatabase();
    ClosedDatabase(const ClosedDatabase&) = delete;
    ClosedDatabase& operator=(const ClosedDatabase&) = delete;

private:
    QString m_name;
};

} // namespace PgTestCluster

// A fresh database, with a clock the test sets: a file in a temporary directory, or a new
// database in the PostgreSQL test cluster (dropped at the end).
struct TempDatabase {
    explicit TempDatabase(QDateTime now = QDateTime(QDate(2026, 12, 16), QTime(10, 0, 0)))
        : TempDatabase(Engine::Sqlite, std::move(now)) {}
    explicit TempDatabase(Engine e, QDateTime now = QDateTime(QDate(2026, 12, 16), QTime(10, 0, 0)))
        : engine(e), clock(std::move(now)) {
        if (engine == Engine::Postgres)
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
    void open() { db = std::make_unique<helvant::Database>(location(), clock); }
};
