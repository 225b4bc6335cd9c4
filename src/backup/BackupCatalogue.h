#pragma once

#include <QDateTime>
#include <QString>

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
    bool readable() const { return sales >= 0 && clients >= 0; }
};

struct RestoreOutcome {
    bool ok = false;
    QString keptAs;  // the replaced database, kept in the backups folder
    QString message; // what failed
};

// The backups in a folder and the restore from one of them.
namespace BackupCatalogue {

// The backups of the database named by prefix, newest first, with their sales and clients.
std::vector<BackupEntry> list(const QString& folder, const QString& prefix);
// Sales and clients in a file, without changing it.
BackupEntry describe(const QString& path);

// Replaces the content of database with the backup's. The backup must pass its check and hold
// the salon's tables; the current content is first copied to "<prefix> before restore <now>.db"
// in folder. Any failure before the replacement leaves the database untouched; the database may
// be open in the program (its screens then show old rows until the program starts again).
RestoreOutcome restore(const QString& backup, const QString& database, const QString& folder,
                       const QDateTime& now);

} // namespace BackupCatalogue

} // namespace helvant
