#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace helvant {

// How many verified backups to keep; a backup is kept when any of the three rules keeps it.
struct RetentionPolicy {
    int keepLast = 10;   // the newest N
    int keepDays = 14;   // the newest of each of the last N days, today included
    int keepMonths = 12; // the newest of each of the last N months, this month included
};

// The names of backup files and which of them rotation removes. A backup's time is in its name,
// so the rules work on names alone and never on file dates a copy tool may have changed.
namespace BackupRotation {

// "base1 2026-12-16 10-00-00.db" for the database base1.db.
QString fileName(const QString& prefix, const QDateTime& time);
// The time in a backup's name, or nothing for any other file (the copy kept before a restore,
// a half-written copy, another database's backups).
std::optional<QDateTime> timeOf(const QString& prefix, const QString& fileName);
// The copy of the current database kept before a restore replaces it: "base1 before restore
// 2026-12-16 10-00-00.db", and "… 10-00-00 (2).db" for the second kept in the same second, and so on.
QString beforeRestoreName(const QString& prefix, const QDateTime& time, int number = 1);
// The time and number in the name of a kept copy, or nothing for any other file.
struct KeptCopy {
    QDateTime time;
    int number = 1;
};
std::optional<KeptCopy> keptCopyOf(const QString& prefix, const QString& fileName);

// A copy taken without its check (as the program ends) until a later backup checks it: "base1
// 2026-12-16 10-00-00 unverified.db". Rotation neither counts nor removes it.
QString unverifiedName(const QString& prefix, const QDateTime& time);
// The time in the name of an unchecked copy, or nothing for any other file.
std::optional<QDateTime> unverifiedOf(const QString& prefix, const QString& fileName);

// A backup or kept copy is written as "<its name>.part" and renamed once whole.
QString workName(const QString& fileName);
// The work file that fileName is (or is the journal of), when it is the work file of a backup or a
// kept copy of the database named by prefix; nothing for any other file.
std::optional<QString> workFileOf(const QString& prefix, const QString& fileName);

// The backups among fileNames that the policy no longer keeps. The newest backup is always
// kept, whatever the policy says, so rotation never removes the last good copy; backups dated
// after now (a clock set back) are left alone.
QStringList surplus(const QString& prefix, const QStringList& fileNames, const QDateTime& now,
                    const RetentionPolicy& policy);

// What to remove to make room for a backup about to be taken at now: the backups the policy would
// no longer keep once that one is there, but never the newest backup there is, as the new one may
// yet fail.
QStringList surplusAhead(const QString& prefix, const QStringList& fileNames, const QDateTime& now,
                         const RetentionPolicy& policy);

} // namespace BackupRotation

} // namespace helvant
