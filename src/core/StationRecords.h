#pragma once

#include <QString>

#include <optional>

namespace helvant {

class Database;

// Which station (reception computer) wrote a record, for records whose own fields have no room
// for it: one row per sale and per work-log record, found by that record's key.
namespace StationRecords {

inline const QString table = QStringLiteral("РабочиеМеста");
inline const QString recordTable = QStringLiteral("Таблица"); // the table of the record
inline const QString date = QStringLiteral("Дата");
inline const QString time = QStringLiteral("Время");
inline const QString number = QStringLiteral("Номер");
inline const QString login = QStringLiteral("Логин");
inline const QString station = QStringLiteral("РабочееМесто");

struct Key {
    QString table;
    QString date;
    QString time;
    QString number; // a sale's number
    QString login;  // a work-log record's administrator
};

// Records that this connection's station wrote the record (its location's station name).
void record(Database& db, const Key& key);
// The station that wrote the record; empty when none is recorded (written before stations were).
QString stationOf(Database& db, const Key& key);
// The key of the last record of the table that this connection's station wrote; none when it
// wrote none.
std::optional<Key> lastOf(Database& db, const QString& recordTable);

} // namespace StationRecords

} // namespace helvant
