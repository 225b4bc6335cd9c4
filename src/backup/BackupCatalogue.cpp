#include "backup/BackupCatalogue.h"

#include "backup/BackupJob.h"
#include "backup/BackupRotation.h"
#include "backup/OnlineCopy.h"
#include "backup/SqliteConnection.h"
#include "core/DatabaseCheck.h"
#include "core/PrivateFiles.h"
#include "core/SaleTables.h"
#include "core/SharedTables.h"
#include "core/WorkFile.h"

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
    // Newest first; copies kept in the same second by their number, the later first.
    std::vector<std::pair<int, BackupEntry>> found;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files)) {
        QDateTime time;
        int number = 0;
        bool kept = false;
        bool unverified = false;
        if (const auto t = BackupRotation::timeOf(prefix, name)) {
            time = *t;
        } else if (const auto u = BackupRotation::unverifiedOf(prefix, name)) {
            time = *u;
            unverified = true;
        } else if (const auto k = BackupRotation::keptCopyOf(prefix, name)) {
            time = k->time;
            number = k->number;
            kept = true;
        } else {
            continue;
        }
        BackupEntry e = describe(dir.filePath(name));
        e.time = time;
        e.beforeRestore = kept;
        e.unverified = unverified;
        found.emplace_back(number, std::move(e));
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.second.time != b.second.time ? a.second.time > b.second.time : a.first > b.first;
    });
    std::vector<BackupEntry> entries;
    entries.reserve(found.size());
    for (auto& f : found)
        entries.push_back(std::move(f.second));
    return entries;
}

namespace {

// Copies the database into the backups folder under a kept copy's name that no file has yet,
// written under its work name first, so a killed restore leaves no half-written copy under the
// name of a whole one. The kept copy's path, or an empty one with why set.
QString keepCurrent(const QString& database, const QString& folder, const QDateTime& now,
                    const std::function<void(int, int)>& progress, QString& why) {
    const QString prefix = BackupJob::prefixOf(database);
    const QDir dir(folder);
    const QString work =
        BackupRotation::workName(dir.filePath(BackupRotation::beforeRestoreName(prefix, now)));
    const WorkFile::Claim claim(work);
    if (!claim.held()) {
        why = claim.error();
        return QString();
    }
    const auto discard = [&] {
        QFile::remove(work);
        QFile::remove(work + QStringLiteral("-journal"));
    };
    if (const QString e = OnlineCopy::copy(database, work, progress); !e.isEmpty()) {
        discard();
        why = e;
        return QString();
    }
    if (!WorkFile::flushToDisk(work)) {
        discard();
        why = QStringLiteral("копия не записывается на диск %1").arg(work);
        return QString();
    }
    // Never over an earlier kept copy: two restores in one second keep two.
    constexpr int kMostInOneSecond = 1000;
    for (int number = 1; number <= kMostInOneSecond; ++number) {
        const QString kept = dir.filePath(BackupRotation::beforeRestoreName(prefix, now, number));
        const WorkFile::Move moved = WorkFile::moveIntoPlace(work, kept);
        if (moved == WorkFile::Move::Done) {
            WorkFile::flushToDisk(folder);
            return kept;
        }
        if (moved == WorkFile::Move::Failed)
            break;
    }
    discard();
    why = QStringLiteral("не переименовывается %1").arg(work);
    return QString();
}

} // namespace

RestoreOutcome restore(const QString& backup, const QString& database, const QString& folder,
                       const QDateTime& now, const std::function<void(int, int)>& progress) {
    RestoreOutcome out;
    const auto fail = [&](const QString& why) {
        out.message = QStringLiteral("База данных не восстановлена: %1").arg(why);
        return out;
    };
    const QFileInfo source(backup);
    if (!source.exists())
        return fail(QStringLiteral("нет файла %1").arg(backup));
    // A pipe or a device would keep the restore waiting on its reads, and no folder is a database.
    if (!source.isFile())
        return fail(QStringLiteral("%1 не является обычным файлом").arg(backup));
    if (source.canonicalFilePath() == QFileInfo(database).canonicalFilePath())
        return fail(QStringLiteral("это и есть текущая база данных"));
    if (const QString e = OnlineCopy::verify(backup); !e.isEmpty())
        return fail(QStringLiteral("копия %1 повреждена: %2").arg(backup, e));
    // What the next start would refuse is never put in place; the refusal reads as it would there.
    if (const QString e = DatabaseCheck::refusal(backup); !e.isEmpty()) {
        out.message = QStringLiteral("База данных не восстановлена.\n%1").arg(e);
        return out;
    }

    if (QFileInfo::exists(database)) {
        if (!PrivateFiles::makeFolder(folder))
            return fail(QStringLiteral("папка «%1» недоступна для записи").arg(folder));
        QString why;
        out.keptAs = keepCurrent(database, folder, now, progress, why);
        if (out.keptAs.isEmpty())
            return fail(QStringLiteral("не сохраняется текущая база: %1").arg(why));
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
