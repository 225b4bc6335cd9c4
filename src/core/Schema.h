#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace helvant {

class Clock;

// The tables of the salon's database, their fields and column kinds.
struct FieldDef {
    QString name;
    bool integer = false; // counters and bed numbers compare and sort as numbers
};

struct TableDef {
    QString name;
    std::vector<FieldDef> fields;
    // The first field is the key the database assigns: increasing, never reused.
    bool autoKey = false;
};

namespace Schema {

// The schema version this program writes (PRAGMA user_version).
int currentVersion();
const std::vector<TableDef>& tables();
const TableDef* find(const QString& tableName);

// Quotes an identifier for SQL: "name" with inner quotes doubled.
QString quote(const QString& identifier);

// The bed-column names of the journal, "Солярий №1" … "Солярий №16".
QString journalBedField(int bed);
// Slot start texts of one journal day, "07:00" … "20:40".
QStringList journalSlotTimes();

} // namespace Schema

} // namespace helvant
