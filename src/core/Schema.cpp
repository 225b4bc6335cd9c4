#include "core/Schema.h"

#include "core/Database.h"
#include "core/Params.h"
#include "core/SaleTables.h"
#include "core/SharedTables.h"
#include "core/SqlDialect.h"
#include "core/StationRecords.h"

#include <optional>
#include <stdexcept>

namespace helvant::Schema {

namespace {

std::vector<FieldDef> journalFields() {
    std::vector<FieldDef> f{text(JournalTable::date), text(JournalTable::time)};
    for (int bed = 1; bed <= kMaxBeds; ++bed)
        f.push_back(text(journalBedField(bed)));
    return f;
}

// Which station wrote a sale or opened a work-log record: a row per record, found by the record's
// own key (the sale's date and number; the login's name, date and time).
TableDef stationTable() {
    namespace R = StationRecords;
    TableDef t{R::table,
               {text(R::recordTable), text(R::date), text(R::time), text(R::number), text(R::login),
                text(R::station)},
               false,
               stationsSince};
    for (FieldDef& f : t.fields)
        f.since = stationsSince;
    return t;
}

std::vector<FieldDef> paramsFields() {
    std::vector<FieldDef> f;
    for (const QString& key : {ParamKey::bedCount, ParamKey::currency, ParamKey::scannerPort,
                               ParamKey::scannerSpeed, ParamKey::seniorPassword, ParamKey::masterCode})
        f.push_back(text(key));
    for (const QString& key : ParamKey::reservable)
        f.push_back(text(key));
    return f;
}

// The tables every subsystem shares: clients, the journal, the settings record, the sales and
// the basket, the dealer's contacts and the action log.
SchemaPart sharedPart() {
    namespace S = SaleTables;
    namespace B = SaleTables::Basket;
    SchemaPart part;
    part.tables = {
        {ClientTable::name,
         {number(ClientTable::number), alphabetic(ClientTable::surname), alphabetic(ClientTable::firstName),
          alphabetic(ClientTable::patronymic), text(ClientTable::phone), text(ClientTable::birthDate),
          text(ClientTable::email), text(ClientTable::pass), text(ClientTable::card),
          text(ClientTable::discount), text(ClientTable::spent), text(ClientTable::added)},
         true},
        {JournalTable::name, journalFields(), false},
        {ParamKey::table, paramsFields(), false},
        {ActionHistoryTable::name, {text(ActionHistoryTable::time), text(ActionHistoryTable::action)}, false},
        {ContactsTable::name,
         {text(ContactsTable::who), text(ContactsTable::phone), text(ContactsTable::address)},
         false},
        {S::basket,
         {text(B::code), text(B::name), text(B::quantity), text(B::price), text(B::discountedPrice),
          text(B::takesDiscount), text(B::sum)},
         false,
         1,
         true},
        {S::sales,
         {text(S::number), text(S::date), text(S::time), text(S::clientNumber), text(S::client),
          text(S::total), text(S::discount), text(S::fromPass), text(S::payment), text(S::admin)},
         false},
        {S::lines,
         {text(S::number), text(S::date), text(S::time), text(S::code), text(S::itemName), text(S::quantity),
          text(S::price), text(S::discounted), text(S::sum), text(S::note)},
         false},
        stationTable(),
    };
    const auto alpha = [](const QString& name, const QString& field, int since) {
        IndexDef ix = index(name, ClientTable::name, {field}, since);
        ix.alphabetic = true;
        return ix;
    };
    part.indexes = {
        index(QStringLiteral("ix_1"), S::sales, {S::date}, 1),
        index(QStringLiteral("ix_2"), S::sales, {S::number}, 1),
        index(QStringLiteral("ix_3"), S::lines, {S::date, S::number}, 1),
        index(QStringLiteral("ix_4"), JournalTable::name, {JournalTable::date, JournalTable::time}, 1),
        index(QStringLiteral("ix_10"), ClientTable::name, {ClientTable::pass}, 1),
        index(QStringLiteral("ix_11"), ClientTable::name, {ClientTable::card}, 1),
        // The client list is sorted by any of its name columns at a click on the title.
        index(QStringLiteral("ix_clients_") + ClientTable::surname, ClientTable::name, {ClientTable::surname},
              2),
        index(QStringLiteral("ix_clients_") + ClientTable::firstName, ClientTable::name,
              {ClientTable::firstName}, 2),
        index(QStringLiteral("ix_clients_") + ClientTable::patronymic, ClientTable::name,
              {ClientTable::patronymic}, 2),
        // The same in alphabetical order, which is how the list sorts them since.
        alpha(QStringLiteral("ix_clients_az_") + ClientTable::surname, ClientTable::surname, 3),
        alpha(QStringLiteral("ix_clients_az_") + ClientTable::firstName, ClientTable::firstName, 3),
        alpha(QStringLiteral("ix_clients_az_") + ClientTable::patronymic, ClientTable::patronymic, 3),
        // The goods return lists one client's sales at a click on the client.
        index(QStringLiteral("ix_sales_client"), S::sales, {S::clientNumber}, 4),
        // The rest of the client list's columns it sorts by: a page of the list is then read
        // from the index, however long the list.
        index(QStringLiteral("ix_clients_") + ClientTable::phone, ClientTable::name, {ClientTable::phone}, 6),
        index(QStringLiteral("ix_clients_") + ClientTable::birthDate, ClientTable::name,
              {ClientTable::birthDate}, 6),
        index(QStringLiteral("ix_clients_") + ClientTable::discount, ClientTable::name,
              {ClientTable::discount}, 6),
        index(QStringLiteral("ix_clients_") + ClientTable::added, ClientTable::name, {ClientTable::added}, 6),
        index(QStringLiteral("ix_station_records"), StationRecords::table,
              {StationRecords::recordTable, StationRecords::date, StationRecords::number}, stationsSince),
    };
    // Several stations draw sale numbers from one database: one number twice in a day is refused.
    IndexDef saleNumbers =
        uniqueIndex(QStringLiteral("ix_sales_day_number"), S::sales, {S::date, S::number}, stationsSince);
    saleNumbers.serverOnly = true;
    part.indexes.push_back(saleNumbers);
    // Two stations generating the journal's days at once must not make a slot twice.
    IndexDef journalSlots = uniqueIndex(QStringLiteral("ix_journal_slot"), JournalTable::name,
                                        {JournalTable::date, JournalTable::time}, liveStationsSince);
    journalSlots.serverOnly = true;
    part.indexes.push_back(journalSlots);
    return part;
}

std::optional<SchemaDef>& installedDef() {
    static std::optional<SchemaDef> def;
    return def;
}

std::vector<SchemaPart>& installedParts() {
    static std::vector<SchemaPart> parts;
    return parts;
}

SchemaDef assemble(const std::vector<SchemaPart>& parts) {
    SchemaDef def{liveStationsSince, {}, {}, {}};
    const auto add = [&def](const SchemaPart& part) {
        def.tables.insert(def.tables.end(), part.tables.begin(), part.tables.end());
        def.indexes.insert(def.indexes.end(), part.indexes.begin(), part.indexes.end());
        def.steps.insert(def.steps.end(), part.steps.begin(), part.steps.end());
    };
    add(sharedPart());
    for (const SchemaPart& part : parts)
        add(part);
    return def;
}

// The version from which the alphabetical indexes are kept in the name order of today: symbols
// beyond the basic plane went between the digits and the letters before it.
constexpr int kNameOrderRevised = 5;

// The server's notices of changes: at their version for every table made until then, later for
// each table with the version that makes it.
void appendChangeAnnouncements(const SchemaDef& def, int v, const SqlDialect& dialect, QStringList& out) {
    if (v < liveStationsSince)
        return;
    if (v == liveStationsSince)
        out << dialect.changeAnnouncer();
    for (const auto& table : def.tables)
        if (table.since == v || (v == liveStationsSince && table.since < v))
            out << dialect.announceChanges(table);
}

// What version v adds to a database of version v - 1.
void appendStep(const SchemaDef& def, int v, const SqlDialect& dialect, QStringList& out) {
    for (const auto& table : def.tables) {
        if (table.since == v) {
            out << dialect.createTable(table, v);
        } else if (table.since < v) {
            for (std::size_t i = 0; i < table.fields.size(); ++i)
                if (table.fields[i].since == v)
                    if (const QString sql = dialect.addColumn(table, i); !sql.isEmpty())
                        out << sql;
        }
    }
    if (v == stationsSince)
        for (const auto& table : def.tables)
            if (const QString sql = dialect.addRowVersion(table); table.since < v && !sql.isEmpty())
                out << sql;
    for (const auto& index : def.indexes)
        if (index.since == v)
            out << dialect.createIndex(index);
    if (v == kNameOrderRevised)
        out << dialect.reorderNameIndexes();
    appendChangeAnnouncements(def, v, dialect, out);
    for (const auto& step : def.steps)
        if (step.since == v)
            out << step.statements(dialect);
}

} // namespace

FieldDef text(const QString& name) {
    return FieldDef{name, false, false, 1};
}

FieldDef number(const QString& name) {
    return FieldDef{name, true, false, 1};
}

FieldDef alphabetic(const QString& name) {
    return FieldDef{name, false, true, 1};
}

IndexDef index(const QString& name, const QString& table, QStringList fields, int since) {
    return IndexDef{name, table, std::move(fields), since, false};
}

IndexDef uniqueIndex(const QString& name, const QString& table, QStringList fields, int since) {
    IndexDef ix = index(name, table, std::move(fields), since);
    ix.unique = true;
    return ix;
}

void insertRow(Database& db, const QString& table, const QStringList& fields, const QVariantList& values) {
    QStringList cols;
    QStringList marks;
    for (const QString& f : fields) {
        cols << quote(f);
        marks << QStringLiteral("?");
    }
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(quote(table), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            values);
}

void install(std::vector<SchemaPart> parts) {
    if (installedDef().has_value())
        throw std::logic_error("the schema's parts are installed once, at start");
    installedDef() = assemble(parts);
    installedParts() = std::move(parts);
}

bool installed() {
    return installedDef().has_value();
}

const std::vector<SchemaPart>& parts() {
    return installedParts();
}

const SchemaDef& current() {
    if (installedDef().has_value())
        return *installedDef();
    static const SchemaDef shared = assemble({});
    return shared;
}

int currentVersion() {
    return current().version;
}

const std::vector<TableDef>& tables() {
    return current().tables;
}

QStringList upgradeStatements(const SchemaDef& def, int from, int to) {
    return upgradeStatements(def, from, to, SqlDialect::sqlite());
}

QStringList upgradeStatements(const SchemaDef& def, int from, int to, const SqlDialect& dialect) {
    QStringList out;
    for (int v = from + 1; v <= to; ++v)
        appendStep(def, v, dialect, out);
    return out;
}

const TableDef* find(const QString& tableName) {
    for (const auto& def : tables())
        if (def.name == tableName)
            return &def;
    return nullptr;
}

QString quote(const QString& identifier) {
    QString q = identifier;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString journalBedField(int bed) {
    return QStringLiteral("Солярий №%1").arg(bed);
}

QStringList journalSlotTimes() {
    QStringList times;
    for (int minutes = 7 * 60; minutes <= 20 * 60 + 40; minutes += 20)
        times << QStringLiteral("%1:%2")
                     .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                     .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    return times;
}

} // namespace helvant::Schema
