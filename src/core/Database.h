#pragma once

#include "core/DataError.h"
#include "core/DatabaseLocation.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <memory>

namespace helvant {

class Clock;
class SqlDialect;

// The program's one connection to the salon's database: an SQLite file, or a database on a
// PostgreSQL server (which gets the schema and the delivered content when it holds no table yet).
// A new file is built under a temporary name in the same folder and moved into place only when
// no file has appeared there meanwhile, so an interrupted first start leaves no half-made file and
// a file another process made is never touched. An existing file is used as it is (upgraded by the
// ordered migrations when older), never overwritten or repaired; a file that holds nothing at all
// (zero bytes) gets the schema and the delivered content in place.
class Database {
public:
    enum class Access { ReadWrite, ReadOnly };

    // Opens or creates the database at path. Throws DataError, its text naming the file and what
    // failed, then the driver's or our reason: the file is not a database, cannot be read or
    // written, is newer than this program or lacks a table or a field.
    // A read-only connection (for work beside the program's own, such as reports) needs an
    // existing file, never creates, upgrades or writes anything, and refuses every write.
    Database(const QString& path, const Clock& clock, Access access = Access::ReadWrite);
    Database(const DatabaseLocation& location, const Clock& clock, Access access = Access::ReadWrite);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    QSqlDatabase& connection() { return m_db; }
    const Clock& clock() const { return m_clock; }
    // The file; empty for a server database.
    QString path() const { return m_path; }
    const DatabaseLocation& location() const { return m_location; }
    // What differs between the engines; only the data layer asks.
    const SqlDialect& dialect() const { return *m_dialect; }
    bool hasTable(const QString& table);
    // The column a table's rows are kept in order by, in the order they were added (for ORDER BY).
    QString storageOrder(const QString& table) const;
    // True when this run created the file (or the content of an empty server database).
    bool created() const { return m_created; }
    bool readOnly() const { return m_access == Access::ReadOnly; }

    // A statement prepared for sql: the one prepared before where keeping it saves
    // a round trip to a server, else a new one. Not ok, with the error in the query, when refused.
    std::shared_ptr<QSqlQuery> prepare(const QString& sql, bool& ok);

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
    int schemaVersion();
    void execAll(const QStringList& statements);
    void rolledBack();

    DatabaseLocation m_location;
    const SqlDialect* m_dialect;
    QString m_path;
    QString m_connectionName;
    QSqlDatabase m_db;
    const Clock& m_clock;
    Access m_access = Access::ReadWrite;
    bool m_created = false;
    QHash<QString, quint64> m_generations;
    quint64 m_globalGeneration = 0;
    int m_transactionDepth = 0;
    QStringList m_tableNames; // read again after any statement run through exec()
    QHash<QString, std::shared_ptr<QSqlQuery>> m_statements;
    QSet<QString> m_madeForConnection;
    bool m_rollbackOnly = false;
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
