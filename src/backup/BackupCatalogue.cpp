#include "backup/BackupCatalogue.h"

#include "backup/BackupJob.h"
#include "backup/BackupRotation.h"
#include "backup/OnlineCopy.h"
#include "backup/SqliteConnection.h"
#include "core/PrivateFiles.h"
#include "core/SharedTables.h"
#include "sales/SaleTables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace helvant::BackupCatalogue {

namespace {

QString countSql(const QString& table) {
    return QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table);
}

} // namespace

BackupEntry describe(const QString& path) {
    BackupEntry e;
    e.path = path;
    e.size = QFileInfo(path).size();
    SqliteConnection db(path, SQLITE_OPEN_READONLY);
    if (db.ok()) {
        e.sales = db.integer(countSql(SaleTables::sales));
        e.clients = db.integer(countSql(ClientTable::name));
    }
    return e;
}

std::vector<BackupEntry> list(const QString& folder, const QString& prefix) {
    std::vector<BackupEntry> entries;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files)) {
        const auto t = BackupRotation::timeOf(prefix, name);
        if (!t)
            continue;
        BackupEntry e = describe(dir.filePath(name));
        e.time = *t;
        entries.push_back(std::move(e));
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.time > b.time; });
    return entries;
}

RestoreOutcome restore(const QString& backup, const QString& database, const QString& folder,
                       const QDateTime& now) {
    RestoreOutcome out;
    const auto fail = [&](const QString& why) {
        out.message = QStringLiteral("База данных не восстановлена: %1").arg(why);
        return out;
    };
    if (!QFileInfo::exists(backup))
        return fail(QStringLiteral("нет файла %1").arg(backup));
    if (QFileInfo(backup).canonicalFilePath() == QFileInfo(database).canonicalFilePath())
        return fail(QStringLiteral("это и есть текущая база данных"));
    if (const QString e = OnlineCopy::verify(backup); !e.isEmpty())
        return fail(QStringLiteral("копия %1 повреждена: %2").arg(backup, e));
    if (!describe(backup).readable())
        return fail(QStringLiteral("%1 не является базой данных программы").arg(backup));

    if (QFileInfo::exists(database)) {
        if (!PrivateFiles::makeFolder(folder))
            return fail(QStringLiteral("папка «%1» недоступна для записи").arg(folder));
        const QString kept =
            QDir(folder).filePath(BackupRotation::beforeRestoreName(BackupJob::prefixOf(database), now));
        if (const QString e = OnlineCopy::copy(database, kept); !e.isEmpty()) {
            QFile::remove(kept);
            return fail(QStringLiteral("не сохраняется текущая база: %1").arg(e));
        }
        out.keptAs = kept;
    } else {
        // A lost database may have left its -wal and -shm behind: SQLite would replay that old
        // log into the new file.
        QFile::remove(database + QStringLiteral("-wal"));
        QFile::remove(database + QStringLiteral("-shm"));
    }
    if (const QString e = OnlineCopy::restore(backup, database); !e.isEmpty())
        return fail(e);
    out.ok = true;
    return out;
}

} // namespace helvant::BackupCatalogue
