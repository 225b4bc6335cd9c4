#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

class QSqlDatabase;

namespace helvant {

struct FieldDef;
struct IndexDef;
struct TableDef;

// What differs between the database engines the program runs on, and nothing else: every other
// statement is the same SQL for both. Only the data layer (Database, Table, Filter, Schema) asks it.
class SqlDialect {
public:
    virtual ~SqlDialect() = default;

    // The embedded default (an SQLite file) and a PostgreSQL server.
    static const SqlDialect& sqlite();
    static const SqlDialect& postgres();

    // The Qt SQL driver's name.
    virtual QString driver() const = 0;

    // The column that identifies a row of the table, in the order rows were added.
    virtual QString rowId(const TableDef& table) const = 0;
    // An INSERT statement completed so that running it yields the new row's identity: true when
    // the statement then returns it as its one value (else the driver's lastInsertId() has it).
    virtual bool returnsNewRowId(QString& insertSql, const TableDef& table) const = 0;
    // The value a field is written with: text, or what an integer field holds on this engine.
    // Throws DataError for a text an integer field can't hold where the engine would refuse it.
    virtual QVariant boundValue(const TableDef& table, const FieldDef& field, const QString& text) const = 0;
    // A value to bind as the driver must be handed it for the database to receive it exactly.
    virtual QVariant bindable(const QVariant& value) const = 0;
    // The field in a SELECT list, read so that SqlBind::text() gives its text exactly.
    virtual QString readTerm(const FieldDef& field) const = 0;

    // The condition "column starts with prefix, ignoring letter case", appending its bound values.
    virtual QString prefixMatch(const FieldDef& field, const QString& prefix, QVariantList& values) const = 0;
    // The condition "column equals value, ignoring letter case".
    virtual QString foldedEqual(const FieldDef& field, const QString& value, QVariantList& values) const = 0;
    // The condition "the field read as a decimal number (the stored text, "2,5") compares by op
    // (" > ", " = " ...) with number": a field that holds no number matches nothing.
    virtual QString numberCompare(const FieldDef& field, const QString& op, const QString& number,
                                  QVariantList& values) const = 0;
    // A sort term for the field: Russian alphabetical order for alphabetic fields. A filtered list
    // may need the term written so that the engine filters before it sorts.
    virtual QString orderTerm(const FieldDef& field, bool filtered) const = 0;
    // A condition that matches nothing and a condition that matches everything.
    QString noMatch() const { return QStringLiteral("1 = 0"); }
    QString anyMatch() const { return QStringLiteral("1 = 1"); }

    // Whether an empty field (NULL) sorts before every value in ascending order (else after).
    virtual bool nullsSortFirst() const = 0;
    // Whether an index range open at its far end (key > k) is counted much faster than one
    // closed there (key < k): the embedded engine compares every entry it steps over with a
    // closing bound, and never with an opening one.
    virtual bool countsOpenRangesFaster() const = 0;

    // Whether a statement without bound values must be run as it is, unprepared (DDL and
    // transaction control can't be prepared on every engine).
    virtual bool runsUnboundUnprepared() const = 0;
    // Whether a prepared statement is worth keeping for its next use (preparing costs a round
    // trip to a server).
    virtual bool keepsPreparedStatements() const = 0;

    // The statements that bring the schema from version `from` to `to` on this engine.
    virtual QStringList createTable(const TableDef& table, int version) const = 0;
    virtual QString addColumn(const TableDef& table, std::size_t field) const = 0;
    virtual QStringList createIndex(const IndexDef& index) const = 0;
    // The column holding the row version a write checks and counts up (from
    // Schema::rowVersionSince on), and the statement that adds it to an existing table. Empty
    // where the engine has none: a file is written by one program only, which sees its own writes.
    virtual QString rowVersion() const = 0;
    virtual QString addRowVersion(const TableDef& table) const = 0;
    // What ends a SELECT that takes the lock of the rows it reads until the transaction ends;
    // empty where a transaction holds the whole database already.
    virtual QString rowLock() const = 0;
    // The column's text read as a whole number (NULL, or 0 on the file, for a text that isn't one).
    virtual QString wholeNumber(const QString& quotedColumn) const = 0;
    // The statements that rebuild the alphabetical indexes after the program's name order changed.
    virtual QStringList reorderNameIndexes() const = 0;
    // Whether the table is made afresh, empty, for each connection instead of kept in the database.
    virtual bool perConnection(const TableDef& table) const = 0;
    // The statement that makes a per-connection table, with the fields of the current schema.
    virtual QString perConnectionTable(const TableDef& table) const = 0;

    // The schema version the database holds (0 for a database that holds none) and the
    // statements that store one.
    virtual int schemaVersion(QSqlDatabase& db) const = 0;
    virtual QStringList storeSchemaVersion(int version) const = 0;
    // Run inside a migration's transaction: holds off another program migrating the same database
    // until this transaction ends. Empty where the engine's own locking does it.
    virtual QString migrationLock() const = 0;
    // The statement that holds the lock named key until the transaction ends, waiting while
    // another connection holds it. Empty where a transaction holds the whole database already.
    virtual QString transactionLock(qint64 key) const = 0;
    // The program's lock on the database, held for as long as the connection lives; each
    // statement's one value is true when the lock is now held. Every program working on the
    // database holds it shared with the others (and lets go of it again); a tool that must have
    // the database to itself (the copy of a file onto the server) holds it exclusively, so it is
    // refused while any program works on the database and no program starts while it works.
    // Empty where the engine has none: a file is held by the lock of its data folder.
    virtual QString holdShared() const = 0;
    virtual QString releaseShared() const = 0;
    virtual QString holdExclusively() const = 0;
    // True when the database holds no tables at all.
    virtual bool holdsNothing(QSqlDatabase& db) const = 0;
    // The tables (this connection's own included) and a table's fields.
    virtual QStringList tableNames(QSqlDatabase& db) const = 0;
    virtual QStringList columnNames(QSqlDatabase& db, const QString& table) const = 0;
    // The fields of every table at once, by table name.
    virtual QHash<QString, QStringList> allColumnNames(QSqlDatabase& db) const = 0;
    // Whether the connection to the server broke (the server restarted, the network went). Reads
    // what the server sent meanwhile, so a connection the server ended while it was idle shows
    // too. Never true for a file.
    virtual bool connectionBroken(QSqlDatabase& db) const = 0;
    // The socket the server's messages arrive on, to be told when it ends the connection; -1 for
    // none.
    virtual int serverSocket(QSqlDatabase& db) const = 0;
    // Statements that make a connection refuse every write.
    virtual QStringList readOnlyStatements() const = 0;

    // Where several stations share the database, each statement that writes a table tells the
    // others the table's name on this channel (ASCII: a channel named otherwise doesn't reach the
    // driver). Empty where the engine has none: a file is written by one program only.
    virtual QString changeChannel() const = 0;
    // The statements that make the database tell of a table's changes, once for the database and
    // then per table (none for a table each connection has for itself).
    virtual QStringList changeAnnouncer() const = 0;
    virtual QStringList announceChanges(const TableDef& table) const = 0;
};

} // namespace helvant
