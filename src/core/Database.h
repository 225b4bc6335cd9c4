#pragma once

#include "core/Clock.h"
#include "core/DataError.h"
#include "core/DatabaseLocation.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <functional>
#include <memory>

namespace helvant {

class SqlDialect;
class TableChanges;
struct IndexDef;

// The program's one connection to the salon's database: an SQLite file, or a database on a
// PostgreSQL server (which gets the schema and the delivered content when it holds no table yet).
// A new file is built under a temporary name in the same folder and moved into place only when
// no file has appeared there meanwhile, so an interrupted first start leaves no half-made file and
// a file another process made is never touched. An existing file is used as it is (upgraded by the
// ordered migrations when older), never overwritten or repaired; a file that holds nothing at all
// (zero bytes) gets the schema and the delivered content in place.
class Database {
public:
    enum class Access {
        ReadWrite,
        // Reads and writes as one of the programs (stations) working on the database: on a server
        // it holds the program's lock shared with the others, so a tool that needs the database
        // alone leaves it be while any program works on it (a file is held by its data folder's
        // lock, and so by one program).
        Station,
        ReadOnly
    };

    // Opens or creates the database at path. Throws DataError, its text naming the file and what
    // failed, then the driver's or our reason: the file is not a database, cannot be read or
    // written, is newer than this program or lacks a table or a field.
    // A read-only connection (for work beside the program's own, such as reports) needs an
    // existing file, never creates, upgrades or writes anything, and refuses every write.
    // A station's one on a server is refused before it reads or writes anything while a tool that
    // needs the database alone (the copy of a file onto the server) works on it.
    // With TimeSource::Server a server database's clock() is the server's time read through clock
    // (the difference measured as the connection opens and again at each reconnection); a file
    // has no other clock than the one given.
    Database(const QString& path, const Clock& clock, Access access = Access::ReadWrite);
    Database(const DatabaseLocation& location, const Clock& clock, Access access = Access::ReadWrite,
             TimeSource time = TimeSource::Station);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    QSqlDatabase& connection() { return m_db; }
    // Where "now" and "today" come from for everything written through this connection.
    const Clock& clock() const {
        return m_followsServer ? static_cast<const Clock&>(m_serverClock) : m_clock;
    }
    // The file; empty for a server database.
    QString path() const { return m_path; }
    const DatabaseLocation& location() const { return m_location; }
    // What differs between the engines; only the data layer asks.
    const SqlDialect& dialect() const { return *m_dialect; }
    bool hasTable(const QString& table);
    // Rows this connection has written since it opened, as the file's engine counts them; -1 when
    // not known (a server database, a lost connection).
    qint64 rowsWritten();
    // The column a table's rows are kept in order by, in the order they were added (for ORDER BY).
    QString storageOrder(const QString& table) const;
    // True when this run created the file (or the content of an empty server database).
    bool created() const { return m_created; }
    bool readOnly() const { return m_access == Access::ReadOnly; }

    // The refusal of a program on a server database that a file is being copied into.
    static QString copyInProgressText(const DatabaseLocation& location);

    // A server database whose connection broke (the server restarted, the network went): from
    // then on every statement is refused at once, with a text naming the server, until
    // reconnect() succeeds. Never true for a file.
    bool connectionLost() const { return m_lost; }
    // What the status bar says while the connection is lost.
    QString connectionLostText() const;
    // Called when the connection is found broken, from inside the call that found it: it may
    // arrange things, never use the database.
    void setConnectionLostListener(std::function<void()> listener) { m_lostListener = std::move(listener); }
    // Whether the server ended the connection while it was idle; a broken one is lost from now on.
    bool checkConnection();
    // The socket the server's messages arrive on; -1 for a file or a lost connection.
    int serverSocket();
    // Connects to the server again. Statements prepared before are dropped, the connection's own
    // tables are made again (empty) and every cursor reads its table afresh; a station's
    // connection takes the program's lock again first. Throws DataError while the server doesn't
    // answer (or a copy onto it holds the database meanwhile): a later attempt may succeed.
    void reconnect();
    bool inTransaction() const { return m_transactionDepth > 0; }

    // What other stations write on a server database: each table they wrote, told as their
    // transaction commits; this connection's cursors on it read it again at their next look.
    // A connection listens from its opening and again after each reconnection (a read-only one
    // never: it reads for a moment only). Never told for a file, which one program writes.
    TableChanges& changes() { return *m_changes; }

    // The error of a failed statement: sentence (what failed; may be empty), then the driver's
    // text, or, when the connection broke, that the server can't be reached.
    DataError statementFailed(const QString& sentence, const QSqlError& error);

    // A statement prepared for sql: the one prepared before where keeping it saves
    // a round trip to a server, else a new one. Not ok, with the error in the query, when refused.
    std::shared_ptr<QSqlQuery> prepare(const QString& sql, bool& ok);
    // Runs one statement prepared as above with its values bound, and hands it back to be read
    // before the next statement of the same text runs. A failure throws DataError: sentence (what
    // failed), then the driver's text, or that the server can't be reached. Unlike exec() it tells
    // no cursor: for reads, and for writes of what no cursor lists or that the caller tells.
    std::shared_ptr<QSqlQuery> run(const QString& sentence, const QString& sql,
                                   const QVariantList& values = {});

    // Runs one statement with bound values; throws DataError with the driver's text.
    // Every cursor reads its table again afterwards: the statement may have written any table.
    void exec(const QString& sql, const QVariantList& values = {});

    // Changes to a table bump its generation, so cursors on it know to read again.
    quint64 generation(const QString& table) const { return m_generations.value(table) + m_globalGeneration; }
    void touch(const QString& table) { ++m_generations[table]; }
    void touchAll() {
        ++m_globalGeneration;
        m_tableNames.clear(); // the statement may have made or dropped a table
    }

    // Runs work as one transaction. When the server broke the transaction off to end a deadlock
    // or a conflict with another station's (DataError::worthRetrying), everything is taken back
    // and work runs once more from the start; a second such failure, or any other, reaches the
    // caller with nothing stored. work must therefore change nothing but the database before it
    // returns. Inside another transaction it is simply part of that one.
    void runTransaction(const std::function<void()>& work);
    // Inside a transaction: waits until no other connection holds the lock named key, then holds
    // it until this transaction ends, so work that must not run twice at once at several
    // stations runs one after the other. Nothing to do on a file, which the transaction holds.
    void holdUntilCommit(qint64 key);

    // Transaction nesting: only the outermost guard talks to the database.
    void beginTransaction();
    void commitTransaction();
    void rollbackTransaction();

private:
    void openFile();
    void openServer();
    void openConnection(const QString& file);
    void closeConnection();
    void createFile();
    bool holdsNothing();
    void writeContent();
    void configure();
    void verifyExisting(int version);
    void migrate(int fromVersion);
    void refuseDuplicates(const IndexDef& index);
    int schemaVersion();
    void execAll(const QStringList& statements);
    void rolledBack();
    // Throws when statements can't run now: the connection is lost.
    void requireConnection() const;
    DataError notConnected(const QString& sentence) const;
    // Marks the connection lost when it broke; true when it is.
    bool lostNow();
    void connectServer();
    // The difference between the server's clock and the station's, taken halfway through the
    // round trip that reads the server's.
    void measureServerClock();
    // True when this connection now holds the program's lock, shared with the other stations.
    bool takeProgramLock();
    void listenForChanges();
    void changedElsewhere(const QString& table);

    DatabaseLocation m_location;
    const SqlDialect* m_dialect;
    QString m_path;
    QString m_connectionName;
    QSqlDatabase m_db;
    const Clock& m_clock;
    ServerClock m_serverClock;
    bool m_followsServer = false;
    Access m_access = Access::ReadWrite;
    bool m_created = false;
    QHash<QString, quint64> m_generations;
    quint64 m_globalGeneration = 0;
    int m_transactionDepth = 0;
    QStringList m_tableNames; // read again after any statement run through exec()
    QHash<QString, std::shared_ptr<QSqlQuery>> m_statements;
    QSet<QString> m_madeForConnection;
    bool m_rollbackOnly = false;
    bool m_holdsProgramLock = false;
    bool m_lost = false;
    std::function<void()> m_lostListener;
    std::unique_ptr<TableChanges> m_changes;
    bool m_hearsDriver = false; // the driver's notices reach changedElsewhere()
};

// Rolls back unless commit() was called: a multi-step operation either fully happens or not at all.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& m_db;
    bool m_done = false;
};

} // namespace helvant
