#pragma once

#include <QDateTime>
#include <QString>

#include "core/StationRecords.h"

namespace helvant {

class Clock;
class Database;

// When each administrator began and ended work: one record per run that began with a login.
namespace WorkLog {

inline const QString kTable = QStringLiteral("РаботаАдминистраторов");
inline const QString kLogin = QStringLiteral("Логин");
inline const QString kDateIn = QStringLiteral("ДатаВход");
inline const QString kTimeIn = QStringLiteral("ВремяВход");
inline const QString kDateOut = QStringLiteral("ДатаВыход");
inline const QString kTimeOut = QStringLiteral("ВремяВыход");

// What a record is known by: who, and when the work began (the stored texts).
struct Entry {
    QString login;
    QString dateIn;
    QString timeIn;
};

// How the record is found among the stations' records (StationRecords).
StationRecords::Key stationKey(const Entry& entry);

// Appends an open record for admin, and that this station wrote it, with the date and time of now; returns
// what it wrote.
Entry openRecord(Database& db, const Clock& clock, const QString& admin);
// At program end: the last record gets its exit when it is currentAdmin's and still open. On a
// server database, where several stations write the log, the last record this station wrote.
void closeAtEnd(Database& db, const Clock& clock, const QString& currentAdmin);

// A program that ends while its database server can't be reached keeps the exit of its record in
// a note in the data directory; the next start writes it (closeNoted). The exit is the moment the
// program ended, as the record would have had it.
QString notePath(const QString& dataDirectory);
void leaveExitNote(const QString& notePath, const Entry& entry, const QDateTime& exit);
// Writes the exit the note keeps into its record, when that is still open, and removes the note.
// Without a note nothing happens; when the database can't be written the note stays (DataError).
void closeNoted(Database& db, const QString& notePath);

} // namespace WorkLog

} // namespace helvant
