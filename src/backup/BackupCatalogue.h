#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

namespace helvant {

// One backup as the restore list shows it.
struct BackupEntry {
    QString path;
    QDateTime time;
    qint64 size = 0;
    // -1 when the file can't be read as the salon's database.
    qint64 sales = -1;
    qint64 clients = -1;
    // The database as it was before a restore replaced it, kept under its own name.
    bool beforeRestore = false;
    // A copy taken as the program ended that no backup has checked yet (a restore checks it).
    bool unverified = false;
    bool readable() const { return sales >= 0 && clients >= 0; }
};

struct RestoreOutcome {
    bool ok = false;
    QString keptAs;  // the replaced database, kept in the backups folder
    QString message; // what failed
};

// The backups in a folder and the restore from one of them.
namespace BackupCatalogue {

// The backups of the database named by prefix, its unverified copies and the copies kept before
// restores, newest first, with their sales and clients.
std::vector<BackupEntry> list(const QString& folder, const QString& prefix);
// Sales and clients in a file, without changing it.
BackupEntry describe(const QString& path);

// Replaces the content of database with the backup's. The backup must be a regular file, pass
// its integrity check and pass every check the program's opening makes (it is refused with the
// opening's own message); the current content is first copied to "<prefix> before restore
// <now>.db" in folder, numbered when that name is taken, never over another file. Any failure
// before the replacement leaves the database untouched; the database may be open in the program
// (its screens then show old rows until the program starts again).
// progress, when given, is called as the current content is copied, with the pages copied and
// the total.
RestoreOutcome restore(const QString& backup, const QString& database, const QString& folder,
                       const QDateTime& now, const std::function<void(int done, int total)>& progress = {});

} // namespace BackupCatalogue

} // namespace helvant
