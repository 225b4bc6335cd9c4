#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <vector>

namespace helvant {

class Clock;
class Database;
class SqlDialect;

// The tables of the salon's database, their fields and column kinds. Every table, field and
// index carries the schema version that introduced it, so an older file is brought up to date
// by exactly the steps a new file goes through.
struct FieldDef {
    QString name;
    bool integer = false;    // counters and bed numbers compare and sort as numbers
    bool alphabetic = false; // names: sorted in the Russian alphabet, letter case ignored
    int since = 1;
};

struct TableDef {
    QString name;
    std::vector<FieldDef> fields;
    // The first field is the key the database assigns: increasing, never reused.
    bool autoKey = false;
    int since = 1;
    // A working table the sale fills and empties (the basket): on a database server each
    // connection has its own.
    bool scratch = false;
};

struct IndexDef {
    QString name;
    QString table;
    QStringList fields;
    int since = 1;
    bool alphabetic = false; // ordered by the name collation, for the sorts of alphabetic fields
    bool unique = false;     // no two rows hold the same values in its fields
    // Made on a database server only, where several stations write at once. A file, written by
    // one program, is left as older versions wrote it.
    bool serverOnly = false;
};

// Statements a version runs after its tables, fields and indexes are made: data to carry over
// into them. Made per engine, as the dialect writes them.
struct SchemaStep {
    int since = 1;
    std::function<QStringList(const SqlDialect&)> statements;
};

struct SchemaDef {
    int version = 1;
    std::vector<TableDef> tables;
    std::vector<IndexDef> indexes;
    std::vector<SchemaStep> steps{};
};

// What one subsystem adds to the schema: the tables it owns, their indexes, and the rows a new
// database starts with in them.
struct SchemaPart {
    std::vector<TableDef> tables;
    std::vector<IndexDef> indexes;
    std::function<void(Database&)> deliver;
    std::vector<SchemaStep> steps{};
};

namespace Schema {

// The version that fits the database for several stations writing it at once: every table kept
// in the database carries the row version a write checks and counts up, where the dialect keeps
// one (SqlDialect::rowVersion()); sale numbers come from day counters; each sale and login
// records its station.
inline constexpr int stationsSince = 7;
// The version whose server database lets the stations share one control board: who drives it,
// the beds' state as it reports them and the commands other stations leave for it.
inline constexpr int boardShareSince = 8;

// The version from which stations work on a server database at the same time: the server tells
// every station which tables another one wrote, so their screens show it, and a journal slot is
// never made twice by two stations generating the same day.
inline constexpr int liveStationsSince = 9;

// The collation that sorts names alphabetically; the database registers it on its connection.
inline const QString nameCollation = QStringLiteral("hv_name");

// Completes the schema with the subsystems' parts; every program calls it once at start,
// before it opens a database. Until then only the shared tables are known and no database opens.
void install(std::vector<SchemaPart> parts);
bool installed();
// The parts install() was given, for the rows a new database starts with.
const std::vector<SchemaPart>& parts();

// Helpers for a part's table list: a text field, a numeric field, and a name an administrator
// reads in alphabetical order.
FieldDef text(const QString& name);
FieldDef number(const QString& name);
FieldDef alphabetic(const QString& name);
IndexDef index(const QString& name, const QString& table, QStringList fields, int since);
IndexDef uniqueIndex(const QString& name, const QString& table, QStringList fields, int since);

// Adds one row to a table, for the rows a new database starts with.
void insertRow(Database& db, const QString& table, const QStringList& fields, const QVariantList& values);

// The schema this program writes, with its version: the shared tables, then the parts'.
const SchemaDef& current();
int currentVersion();
const std::vector<TableDef>& tables();
const TableDef* find(const QString& tableName);

// The statements that bring a database written at version `from` of def to version `to`, one
// version after the other: the tables, fields and indexes each version introduced. Without a
// dialect, those of the embedded file.
QStringList upgradeStatements(const SchemaDef& def, int from, int to);
QStringList upgradeStatements(const SchemaDef& def, int from, int to, const SqlDialect& dialect);

// Quotes an identifier for SQL: "name" with inner quotes doubled.
QString quote(const QString& identifier);

// The bed-column names of the journal, "Солярий №1" … "Солярий №16".
QString journalBedField(int bed);
// Slot start texts of one journal day, "07:00" … "20:40".
QStringList journalSlotTimes();

} // namespace Schema

} // namespace helvant
