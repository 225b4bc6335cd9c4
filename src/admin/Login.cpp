/*
 * Runs the login in three steps. readStored reads the master code and senior password from Params
 * and, when the list names an administrator, that record's in-use flag, number and password. check
 * compares the typed password against these and touches no database. Its copy of Stored may come
 * back with clear-text passwords replaced by hashes. storeRewritten then writes each changed value
 * back, but only where the store still holds what readStored read. statusText and isOrdinary
 * format the result for the panel.
 */
#include "admin/Login.h"

#include "admin/Administrators.h"
#include "admin/Passwords.h"
#include "core/Params.h"
#include "core/Table.h"
#include "core/ValueText.h"

namespace helvant::Login {

namespace A = Administrators;

Stored readStored(Database& db, Params& params, const QString& listText) {
    Stored s;
    s.masterCode = params.read(ParamKey::masterCode);
    s.seniorPassword = params.read(ParamKey::seniorPassword);
    // For an empty list text or the senior name, no table is read and adminFound stays false.
    if (listText.isEmpty() || listText == A::kSeniorName)
        return s;
    Table admins(db, A::kTable);
    admins.setFilter(Filter::equal(A::kLogin, listText));
    // Only the first record with this exact login is used.
    admins.first();
    if (admins.eof())
        return s;
    s.adminFound = true;
    s.adminInUse = ValueText::isYes(admins.field(A::kInUse));
    s.adminNumber = admins.fieldInt(A::kNumber);
    s.adminPassword = admins.field(A::kPassword);
    return s;
}

// Stored is taken by value so that checkPassword can rewrite this copy, which is then returned in
// r.stored.
Result check(const QString& listText, const QString& password, Stored stored) {
    Result r;
    // The master code is tried whatever the list shows. For example, with list "ivanova", a
    // password that matches both the master code and her own ends with currentAdmin "ivanova",
    // success true and seniorUnlocked still true.
    if (Passwords::checkPassword(password, stored.masterCode, Passwords::Empty::NoCode)) {
        r.seniorUnlocked = true;
        r.currentAdmin = A::kMasterName;
        r.success = true;
    }
    if (listText == A::kSeniorName &&
        Passwords::checkPassword(password, stored.seniorPassword, Passwords::Empty::NoCode)) {
        r.seniorUnlocked = true;
        r.currentAdmin = A::kSeniorName;
        r.success = true;
    }
    // A suspended administrator gets no success and no unknownLogin. The default Empty::NoPassword
    // lets an administrator without a password in with an empty entry.
    if (listText != A::kSeniorName && !listText.isEmpty()) {
        if (!stored.adminFound) {
            r.unknownLogin = true;
        } else if (stored.adminInUse && Passwords::checkPassword(password, stored.adminPassword)) {
            r.currentAdmin = listText;
            r.success = true;
        }
    }
    r.stored = std::move(stored);
    return r;
}

// The stored values are rewritten in place. When the master code matches, the senior password is
// not checked at all.
bool checkSenior(const QString& password, Stored& stored) {
    return Passwords::checkPassword(password, stored.masterCode, Passwords::Empty::NoCode) ||
           Passwords::checkPassword(password, stored.seniorPassword, Passwords::Empty::NoCode);
}

void storeRewritten(Database& db, Params& params, const Stored& before, const Stored& after) {
    const auto rewriteKey = [&](const QString& key, const QString& was, const QString& now) {
        // A compare-and-set: a key is written only if the check changed it and the store still
        // holds the value read before.
        if (was != now && params.read(key) == was)
            params.write(key, now);
    };
    rewriteKey(ParamKey::masterCode, before.masterCode, after.masterCode);
    rewriteKey(ParamKey::seniorPassword, before.seniorPassword, after.seniorPassword);
    if (!before.adminFound || before.adminPassword == after.adminPassword)
        return;
    Table admins(db, A::kTable);
    // The record is found again by its number, not its login.
    admins.setFilter(Filter::equal(A::kNumber, QString::number(before.adminNumber)));
    admins.first();
    // A password changed meanwhile is left as it is.
    if (admins.eof() || admins.field(A::kPassword) != before.adminPassword)
        return;
    admins.edit();
    admins.setField(A::kPassword, after.adminPassword);
    admins.post();
}

QString statusText(const QString& currentAdmin, const QDateTime& at) {
    const QString time = ValueText::timeText(at.time()).mid(1);
    if (isOrdinary(currentAdmin))
        return QStringLiteral("Администратор: %1, вход: %2").arg(currentAdmin, time);
    return QStringLiteral("%1, вход: %2").arg(currentAdmin, time);
}

bool isOrdinary(const QString& currentAdmin) {
    // Any other name, an empty one included, counts as ordinary.
    return currentAdmin != A::kSeniorName && currentAdmin != A::kMasterName;
}

} // namespace helvant::Login
