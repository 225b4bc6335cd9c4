#pragma once

#include "backup/BackupRotation.h"
#include "backup/OnlineCopy.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace helvant {

class InstallSettings;

// What one backup needs; plain values, so it runs on any thread.
struct BackupRequest {
    QString databasePath;
    QString folder;
    RetentionPolicy retention;
    QDateTime now;
    // Called with the copy before it is checked; tests damage it here.
    std::function<void(const QString& copy)> beforeVerify;
    // The bytes free for the backups in a folder; the disk's own figure when not set (tests
    // simulate a full disk here).
    std::function<qint64(const QString& folder)> freeSpace;
    // The copy taken as the program ends: the copy alone, named unverified, checked by a later
    // backup. Otherwise the copy gets `check`, and the unverified copies there are get theirs first.
    bool unverified = false;
    OnlineCopy::Check check = OnlineCopy::Check::Quick;
    // Asked between the steps of the copy and the checks: true stops the backup, leaving no work file.
    OnlineCopy::Cancelled cancelled;
    // Called as a check starts (on the thread the backup runs on).
    std::function<void()> checking;

    static BackupRequest fromSettings(const InstallSettings& settings, const QDateTime& now);
};

struct BackupOutcome {
    bool ok = false;
    bool cancelled = false;
    bool verified = false; // the copy got its check
    QDateTime time;        // when the backup was taken
    QString path;          // the backup (unverified when so asked)
    QString message;       // what failed, for the status bar and the log
    QStringList removed;   // backups rotation removed
    QStringList swept;     // copies that killed backups or restores left half-written, removed
    QStringList checked;   // unverified copies that passed their check and became backups
    QStringList rejected;  // unverified copies that failed it, removed, each with what failed
};

// One backup: a consistent copy written beside its final name, checked, then renamed to
// "base1 YYYY-MM-DD HH-MM-SS.db"; rotation runs after a copy passed its check. The copies that
// killed backups and restores left half-written go first; then the unverified copies get the
// quick check, and become backups when they pass it or are removed when they don't. An
// unverified copy is only written and renamed. When the disk lacks room for the copy,
// rotation runs first, as it would after the backup, but never removes the newest backup; if the
// copy still doesn't fit, the message says how much is missing. Any other failure leaves the
// database, the earlier backups and the folder as they were.
namespace BackupJob {

BackupOutcome run(const BackupRequest& request);

// Removes the work files of backups and kept copies in folder that no backup or restore running
// now (in this program or another) holds; their names.
QStringList sweep(const QString& folder, const QString& prefix);

// The backups' name prefix: the database file's name without ".db".
QString prefixOf(const QString& databasePath);

} // namespace BackupJob

} // namespace helvant
