/*
 * Records which station wrote each record of another table, in a table of its own keyed by that
 * record's five key fields. record writes such a row, stationOf finds one by the whole key, and
 * lastOf reads the last row of this station's list.
 */
#include "core/StationRecords.h"

#include "core/Database.h"
#include "core/Filter.h"
#include "core/Table.h"

namespace helvant::StationRecords {

namespace {

// Every key field must match, so a record of another table with the same date, time and number
// isn't taken.
Filter keyFilter(const Key& key) {
    return Filter::allOf({Filter::equal(recordTable, key.table), Filter::equal(date, key.date),
                          Filter::equal(time, key.time), Filter::equal(number, key.number),
                          Filter::equal(login, key.login)});
}

} // namespace

void record(Database& db, const Key& key) {
    Table t(db, table);
    t.insert();
    t.setField(recordTable, key.table);
    t.setField(date, key.date);
    t.setField(time, key.time);
    t.setField(number, key.number);
    t.setField(login, key.login);
    t.setField(station, db.location().stationName());
    t.post();
}

QString stationOf(Database& db, const Key& key) {
    Table t(db, table);
    t.setFilter(keyFilter(key));
    t.first();
    // When no row holds the key, the result is an empty name rather than an error.
    return t.eof() ? QString() : t.field(station);
}

std::optional<Key> lastOf(Database& db, const QString& ofTable) {
    Table t(db, table);
    t.setFilter(Filter::allOf(
        {Filter::equal(recordTable, ofTable), Filter::equal(station, db.location().stationName())}));
    // Checked before last(): on an empty list, reading the fields would throw.
    if (t.isEmpty())
        return std::nullopt;
    t.last();
    return Key{ofTable, t.field(date), t.field(time), t.field(number), t.field(login)};
}

} // namespace helvant::StationRecords
