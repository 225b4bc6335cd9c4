/*
 * Works on the administrators' table through Table cursors: the login list, the grid's columns and
 * filter, suspending and resuming access, and adding an administrator with a hashed password. The
 * senior password is not a table record: it is kept in Params under ParamKey::seniorPassword. add
 * checks the login and hashes the password, then hands over to addHashed. addHashed checks the
 * login again, so a caller that hashed on another thread still gets the check.
 */
#include "admin/Administrators.h"

#include "admin/Passwords.h"
#include "core/Clock.h"
#include "core/Params.h"
#include "core/Table.h"
#include "core/ValueText.h"

namespace helvant::Administrators {

QStringList loginNames(Database& db) {
    // The senior name is always first and comes from no record. The table's logins follow in
    // cursor order.
    QStringList names{kSeniorName};
    Table admins(db, kTable);
    for (admins.first(); !admins.eof(); admins.next())
        names << admins.field(kLogin);
    return names;
}

QStringList gridFields() {
    return {kNumber, kLogin, kSurname, kFirstName, kPatronymic, kPhone, kAdded, kInUse};
}

Filter listFilter(bool showUnused) {
    // An empty Filter lets every record through.
    return showUnused ? Filter() : Filter::equal(kInUse, ValueText::yes);
}

bool isSuspended(const QString& inUse) {
    // Only the exact "no" text counts as suspended. Any other value, empty included, counts as in
    // use.
    return inUse == ValueText::no;
}

QString accessButtonText(const QString& inUse) {
    return isSuspended(inUse) ? kResumeText : kSuspendText;
}

void switchAccess(Table& admins) {
    // The new flag is the opposite of the current one: a suspended record gets flagText(true), any
    // other gets flagText(false).
    const bool resume = isSuspended(admins.field(kInUse));
    admins.edit();
    admins.setField(kInUse, ValueText::flagText(resume));
    admins.post();
}

bool loginUsable(Database& db, const QString& login) {
    // An empty login is refused before the table is read.
    if (login.isEmpty())
        return false;
    Table admins(db, kTable);
    admins.setFilter(Filter::equal(kLogin, login));
    // Usable when a filter for exactly this login leaves no record.
    return admins.isEmpty();
}

bool add(Database& db, const Clock& clock, const NewAdministrator& admin) {
    // The login is checked before hashing, so a refused login costs no hashing time.
    if (!loginUsable(db, admin.login))
        return false;
    return addHashed(db, clock, admin, Passwords::hash(admin.password));
}

bool addHashed(Database& db, const Clock& clock, const NewAdministrator& admin, const QString& stored) {
    // Repeated here because addHashed can be called on its own.
    if (!loginUsable(db, admin.login))
        return false;
    Table admins(db, kTable);
    admins.insert();
    admins.setField(kLogin, admin.login);
    admins.setField(kPassword, stored);
    admins.setField(kSurname, admin.surname);
    admins.setField(kFirstName, admin.firstName);
    admins.setField(kPatronymic, admin.patronymic);
    admins.setField(kPhone, admin.phone);
    // The date added comes from the given Clock, not the system time.
    admins.setField(kAdded, ValueText::dateTimeText(clock.now()));
    // The three work counters start at the text "0", since their columns are text.
    for (const QString& counter : {kDaysWorked, kHoursWorked, kMinutesWorked})
        admins.setField(counter, QStringLiteral("0"));
    admins.setField(kInUse, ValueText::yes);
    admins.post();
    return true;
}

void setSeniorPassword(Params& params, const QString& password) {
    // An empty password hashes to an empty text, and writing that removes the senior password.
    storeSeniorHash(params, Passwords::hash(password));
}

void storeSeniorHash(Params& params, const QString& stored) {
    params.write(ParamKey::seniorPassword, stored);
}

void deleteSeniorPassword(Params& params) {
    params.write(ParamKey::seniorPassword, QString());
}

} // namespace helvant::Administrators
