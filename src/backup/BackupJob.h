#pragma once

#include "backup/BackupRotation.h"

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

    static BackupRequest fromSettings(const InstallSettings& settings, const QDateTime& now);
};

struct BackupOutcome {
    bool ok = false;
    QDateTime time;      // when the backup was taken
    QString path;        // the verified backup
    QString message;     // what failed, for the status bar and the log
    QStringList removed; // backups rotation removed
};

// One backup: a consistent copy written beside its final name, checked, then renamed to
// "base1 YYYY-MM-DD HH-MM-SS.db"; rotation runs only after a copy passed its check. A failure
// leaves the database, the earlier backups and the folder as they were.
namespace BackupJob {

BackupOutcome run(const BackupRequest& request);

// The backups' name prefix: the database file's name without ".db".
QString prefixOf(const QString& databasePath);

} // namespace BackupJob

} // namespace helvant
