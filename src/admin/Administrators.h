#pragma once

#include "core/AppContext.h"
#include "core/Filter.h"

#include <QString>
#include <QStringList>

namespace helvant {

class Clock;
class Database;
class Params;
class Table;

// The salon's administrators: the login list and the operations of the administrators' settings.
namespace Administrators {

inline const QString kTable = QStringLiteral("Администраторы");
inline const QString kNumber = QStringLiteral("№ Адм");
inline const QString kLogin = QStringLiteral("Логин");
inline const QString kPassword = QStringLiteral("Пароль");
inline const QString kSurname = QStringLiteral("Фамилия");
inline const QString kFirstName = QStringLiteral("Имя");
inline const QString kPatronymic = QStringLiteral("Отчество");
inline const QString kPhone = QStringLiteral("Телефон");
inline const QString kAdded = QStringLiteral("Дата добавления");
inline const QString kDaysWorked = QStringLiteral("Отработано дней");
inline const QString kHoursWorked = QStringLiteral("Отработано часов");
inline const QString kMinutesWorked = QStringLiteral("Отработано минут");
inline const QString kInUse = QStringLiteral("Используется");

inline const QString& kSeniorName = AppContext::kSeniorAdminName;
inline const QString kMasterName = QStringLiteral("Мастер-код");

inline const QString kShowUnusedText = QStringLiteral("Показывать неиспользуемых администраторов");
inline const QString kSuspendText = QStringLiteral("Приостановить доступ данному администратору");
inline const QString kResumeText = QStringLiteral("Возобновить доступ данному администратору");

// What the login list offers: the senior administrator first, then every login in table order.
QStringList loginNames(Database& db);

// The columns of the administrators' grid, in order. Passwords and the counters are not shown.
QStringList gridFields();
// The grid's filter: everyone, or only those in use.
Filter listFilter(bool showUnused);

// "Нет" marks a suspended administrator.
bool isSuspended(const QString& inUse);
// The caption of the suspend/resume button for the selected record's "Используется".
QString accessButtonText(const QString& inUse);
// Suspends the current record of admins, or resumes it when it was suspended, and stores it.
void switchAccess(Table& admins);

// A new login can be used when it is not empty and no administrator has exactly that login.
bool loginUsable(Database& db, const QString& login);

struct NewAdministrator {
    QString login;
    QString password;
    QString surname;
    QString firstName;
    QString patronymic;
    QString phone;
};
// Adds an administrator in use, with the password hashed. False, and nothing stored, when the
// login can't be used. Hashing takes a noticeable moment.
bool add(Database& db, const Clock& clock, const NewAdministrator& admin);
// The same with the password already hashed (Passwords::hash), for a caller that hashes off the
// screen's thread; admin.password is not used.
bool addHashed(Database& db, const Clock& clock, const NewAdministrator& admin, const QString& stored);

// Stores the senior password hashed; an empty text removes it. Hashing takes a noticeable moment.
void setSeniorPassword(Params& params, const QString& password);
void deleteSeniorPassword(Params& params);
// Stores an already hashed senior password (Passwords::hash; empty removes it).
void storeSeniorHash(Params& params, const QString& stored);

} // namespace Administrators

} // namespace helvant
