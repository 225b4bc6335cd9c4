#pragma once

#include <QDateTime>
#include <QString>

namespace helvant {

class Database;
class Params;

// The login's checks. They run in three steps so that the slow hashing can run off the
// screen's thread: read the stored values, check (slow, touches no database), store the values
// the check rewrote.
namespace Login {

// The stored values the checks compare against.
struct Stored {
    QString masterCode;
    QString seniorPassword;
    bool adminFound = false;
    bool adminInUse = false;
    qint64 adminNumber = 0;
    QString adminPassword;
};

struct Result {
    bool success = false;
    bool seniorUnlocked = false;
    QString currentAdmin;
    // The list text names no administrator.
    bool unknownLogin = false;
    // The stored values after the checks: a matching clear-text password is now its hash.
    Stored stored;
};

Stored readStored(Database& db, Params& params, const QString& listText);
// The login's checks in their order; a later success overrides an earlier one.
Result check(const QString& listText, const QString& password, Stored stored);
// The senior password dialog's check: the master code or the senior password.
bool checkSenior(const QString& password, Stored& stored);
// Writes back what a check rewrote; a value changed meanwhile by someone else is left alone.
void storeRewritten(Database& db, Params& params, const Stored& before, const Stored& after);

// The administrator panel's text after a login at the moment at.
QString statusText(const QString& currentAdmin, const QDateTime& at);
// Neither the senior administrator nor the master code.
bool isOrdinary(const QString& currentAdmin);

} // namespace Login

} // namespace helvant
