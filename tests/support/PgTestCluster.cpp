/*
 * Manages throwaway PostgreSQL databases for tests on a cluster reached through a Unix socket
 * folder. Each administrative step opens a short-lived connection as postgres, runs its work and
 * turns a failure into a std::runtime_error once that connection is gone. A test database is
 * copied from helvant_template under a unique name and later force-dropped. Server sessions can be
 * ended one by one or per database, and ClosedDatabase refuses new connections while it lives.
 */
#include "support/TempDatabase.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace PgTestCluster {

namespace {

QAtomicInt g_counter;
constexpr int kPort = 5432;

// Runs work on a connection of its own to the database; what it returns is a failure's text,
// thrown after the connection is gone.
void onConnection(const QString& database, const std::function<QString(QSqlDatabase&)>& work) {
    // Calls share this connection name, so they run one at a time; each removes the connection
    // before it returns or throws.
    const QString connection = QStringLiteral("pg-test-admin");
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(socketFolder());
        db.setPort(kPort);
        db.setDatabaseName(database);
        db.setUserName(QStringLiteral("postgres"));
        // A failed open yields the driver's error text; an empty string from work means success.
        error = db.open() ? work(db) : db.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (!error.isEmpty())
        throw std::runtime_error(error.toStdString());
}

} // namespace

void exec(const QString& database, const QStringList& statements) {
    onConnection(database, [&](QSqlDatabase& db) {
        for (const QString& sql : statements) {
            QSqlQuery q(db);
            // Stops at the first failing statement, so later ones are not run, and the error names
            // the statement that failed.
            if (!q.exec(sql))
                return sql + QStringLiteral(": ") + q.lastError().text();
        }
        return QString();
    });
}

namespace {

// Runs one statement on the cluster's maintenance database.
void admin(const QString& sql) {
    exec(QStringLiteral("postgres"), {sql});
}

} // namespace

namespace {

bool serves(const QString& folder) {
    // The server's socket file carries the port in its name, for example .s.PGSQL.5432 inside the
    // folder.
    return QFileInfo::exists(folder + QStringLiteral("/.s.PGSQL.%1").arg(kPort));
}

} // namespace

QString socketFolder() {
    // When HELVANT_TEST_PG is set it overrides both fallbacks below, even if nothing listens
    // there.
    const QString set = qEnvironmentVariable("HELVANT_TEST_PG");
    if (!set.isEmpty())
        return set;
    // The folder of this build's CTest fixture, else the script's default one.
    const QString fixture = QStringLiteral(HELVANT_PG_FIXTURE_DIR);
    if (serves(fixture))
        return fixture;
    const QString tmp = qEnvironmentVariable("TMPDIR", QStringLiteral("/tmp"));
    return tmp + QStringLiteral("/helvant-pg-test");
}

bool available() {
    return serves(socketFolder());
}

QString createDatabase() {
    if (!available())
        throw std::runtime_error("the PostgreSQL test cluster is not running at " +
                                 socketFolder().toStdString() +
                                 " (start it with scripts/pg-test-cluster.sh start)");
    // Unique across the test programs CTest runs side by side, and after one that crashed.
    const QString name = QStringLiteral("hv_test_%1_%2_%3")
                             .arg(QCoreApplication::applicationPid())
                             .arg(g_counter.fetchAndAddRelaxed(1))
                             .arg(QRandomGenerator::global()->bounded(1000000));
    // The name joins the process id, a per-process counter and a random number below 1000000, for
    // example hv_test_4711_0_123456; it is spliced into the SQL unquoted, which works because it
    // holds only lowercase letters, digits and underscores.
    admin(QStringLiteral("CREATE DATABASE %1 TEMPLATE helvant_template").arg(name));
    return name;
}

void dropDatabase(const QString& name) {
    // IF EXISTS makes a repeated drop harmless; FORCE ends sessions still connected, which would
    // otherwise make the drop fail.
    admin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
}

void endSession(helvant::Database& db) {
    QSqlQuery q(db.connection());
    if (!q.exec(QStringLiteral("SELECT pg_backend_pid()")) || !q.next())
        throw std::runtime_error("no session to end: " + q.lastError().text().toStdString());
    // The pid names the server process behind db's connection; it is ended from the separate
    // administrative connection.
    const int pid = q.value(0).toInt();
    q.finish();
    // Waits (up to 30 s) until the session has ended.
    admin(QStringLiteral("SELECT pg_terminate_backend(%1, 30000)").arg(pid));
}

void endSessions(const QString& database, const QStringList& stations) {
    onConnection(QStringLiteral("postgres"), [&](QSqlDatabase& db) {
        QString sql = QStringLiteral("SELECT pg_terminate_backend(pid, 30000) FROM pg_stat_activity "
                                     "WHERE datname = ?");
        // Without stations every session on the database is ended; with two the query ends in AND
        // application_name IN (?,?).
        if (!stations.isEmpty()) {
            QStringList marks;
            for (qsizetype i = 0; i < stations.size(); ++i)
                marks << QStringLiteral("?");
            sql += QStringLiteral(" AND application_name IN (%1)").arg(marks.join(QLatin1Char(',')));
        }
        // Waits (up to 30 s) until each session has ended.
        QSqlQuery q(db);
        q.prepare(sql);
        q.addBindValue(database);
        for (const QString& station : stations)
            q.addBindValue(station);
        return q.exec() ? QString() : q.lastError().text();
    });
}

ClosedDatabase::ClosedDatabase(const QString& name) : m_name(name) {
    // Only new connections are refused; sessions already open stay open.
    admin(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(name));
}

ClosedDatabase::~ClosedDatabase() {
    // A destructor must not throw, so a failure to reopen is reported as a test failure instead.
    try {
        admin(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(m_name));
    } catch (const std::exception& e) {
        ADD_FAILURE() << "the database stays closed: " << e.what();
    }
}

// Points at the socket folder rather than a network host, as user postgres with an empty password.
helvant::DatabaseLocation location(const QString& name) {
    return helvant::DatabaseLocation::server(socketFolder(), kPort, name, QStringLiteral("postgres"),
                                             QString());
}

} // namespace PgTestCluster
