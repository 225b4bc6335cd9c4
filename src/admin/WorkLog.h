#pragma once

#include <QString>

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

// Appends an open record for admin with the date and time of now.
void openRecord(Database& db, const Clock& clock, const QString& admin);
// At program end: the last record gets its exit when it is currentAdmin's and still open.
void closeAtEnd(Database& db, const Clock& clock, const QString& currentAdmin);

} // namespace WorkLog

} // namespace helvant
