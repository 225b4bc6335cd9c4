/*
 * Takes one backup of a SQLite database file into a backups folder and keeps that folder tidy. run
 * checks the database and the folder, sweeps abandoned work files and settles earlier unverified
 * copies. It then makes room on a full disk and copies the database to a ".part" work file held by
 * a claim. That copy is verified, flushed and renamed over its final name, and rotation then
 * removes the surplus. A request flagged unverified skips the checks and the rotation. Every
 * failing step after the work file exists removes it and its journal, and the request's callback
 * is asked between steps whether to stop.
 */
#include "backup/BackupJob.h"

#include "backup/OnlineCopy.h"
#include "backup/SizeText.h"
#include "core/InstallSettings.h"
#include "core/PrivateFiles.h"
#include "core/WorkFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cstdio>

namespace helvant {

BackupRequest BackupRequest::fromSettings(const InstallSettings& settings, const QDateTime& now) {
    BackupRequest r;
    r.databasePath = settings.databasePath();
    r.folder = settings.backupDirectory();
    // The fields go in the order keepLast, keepDays, keepMonths; the settings are read once here,
    // so the request carries only plain values.
    r.retention = {settings.backupKeepLast(), settings.backupKeepDays(), settings.backupKeepMonths()};
    r.now = now;
    return r;
}

namespace BackupJob {

QString prefixOf(const QString& databasePath) {
    // completeBaseName drops only the last suffix: "base1.db" gives "base1", and "base.v2.db"
    // gives "base.v2".
    return QFileInfo(databasePath).completeBaseName();
}

QStringList sweep(const QString& folder, const QString& prefix) {
    QStringList removed;
    const QDir dir(folder);
    QStringList seen;
    // Hidden is included so that files the platform treats as hidden are swept too.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
        // A work file and its "-journal" both map to the same work name, and seen makes each name
        // handled once. Only the names removeAbandoned actually removed are returned.
        const auto work = BackupRotation::workFileOf(prefix, name);
        if (!work || seen.contains(*work))
            continue;
        seen << *work;
        if (WorkFile::removeAbandoned(dir.filePath(*work)))
            removed << *work;
    }
    return removed;
}

namespace {

const QString kCancelledText = QStringLiteral("Резервная копия прервана: программа закрывается");

// rename() replaces a backup of the same second in one step; QFile::rename would refuse.
bool renameOver(const QString& from, const QString& to) {
    // True only when the C library's rename succeeds. The names go through QFile::encodeName, so
    // non-ASCII paths reach the file system in its own encoding.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool wasCancelled(const BackupRequest& request) {
    // A request with no cancelled callback is never cancelled.
    return request.cancelled && request.cancelled();
}

// The unverified copies in the folder, oldest first, each checked: a good one takes the backup's
// name, a bad one goes. A cancelled check leaves its copy for the next backup.
void checkUnverified(const BackupRequest& request, const QString& prefix, BackupOutcome& out) {
    const QDir folder(request.folder);
    QStringList names;
    // With the same prefix followed by a yyyy-MM-dd HH-mm-ss stamp, name order is time order,
    // oldest first.
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name))
        if (BackupRotation::unverifiedOf(prefix, name))
            names << name;
    for (const QString& name : names) {
        if (wasCancelled(request))
            return;
        if (request.checking)
            request.checking();
        const QString path = folder.filePath(name);
        const QString problem = OnlineCopy::verify(path, OnlineCopy::Check::Quick, request.cancelled);
        // Cancellation ends the loop, leaving this copy and all later ones unchecked for the next
        // backup.
        if (problem == OnlineCopy::kCancelled)
            return;
        if (!problem.isEmpty()) {
            // A copy is reported as rejected only if its removal succeeded; one that can't be
            // removed stays in the folder silently.
            if (QFile::remove(path))
                out.rejected << QStringLiteral("%1: %2").arg(name, problem);
            continue;
        }
        // The dereference holds because names holds only names unverifiedOf accepted: "base1
        // <stamp> unverified.db" becomes "base1 <stamp>.db", replacing any backup of that same
        // second.
        const QString checked = BackupRotation::fileName(prefix, *BackupRotation::unverifiedOf(prefix, name));
        if (renameOver(path, folder.filePath(checked)))
            out.checked << checked;
    }
    // The folder is flushed only when at least one rename happened, so the new names survive a
    // power cut.
    if (!out.checked.isEmpty())
        WorkFile::flushToDisk(request.folder);
}

} // namespace

BackupOutcome run(const BackupRequest& request) {
    BackupOutcome out;
    out.time = request.now;
    const auto fail = [&](const QString& why) {
        out.message = QStringLiteral("Резервная копия не создана: %1").arg(why);
        return out;
    };
    const auto cancelled = [&] {
        out.cancelled = true;
        out.message = kCancelledText;
        return out;
    };
    if (!QFileInfo::exists(request.databasePath))
        return fail(QStringLiteral("нет файла базы данных %1").arg(request.databasePath));
    const QDir folder(request.folder);
    if (!PrivateFiles::makeFolder(request.folder) || !QFileInfo(request.folder).isWritable())
        return fail(QStringLiteral("папка «%1» недоступна для записи").arg(request.folder));

    const QString prefix = prefixOf(request.databasePath);
    out.swept = sweep(request.folder, prefix);
    // An unverified request leaves earlier unverified copies for a later checked backup.
    if (!request.unverified)
        checkUnverified(request, prefix, out);
    if (wasCancelled(request))
        return cancelled();

    // Rotation makes room only after a good backup, which a full disk never lets happen: when the
    // copy won't fit, the backups the policy lets go once it is there go first.
    const qint64 needed = OnlineCopy::sizeOf(request.databasePath);
    const auto freeSpace = [&] {
        return request.freeSpace ? request.freeSpace(request.folder)
                                 : QStorageInfo(request.folder).bytesAvailable();
    };
    // A negative figure (free space unknown) or a needed size of zero skips this step. Example:
    // needed 500 MB with 200 MB free runs the early rotation; if only 350 MB is then free, the
    // message leads with the missing 150 MB.
    if (qint64 available = freeSpace(); needed > 0 && available >= 0 && available < needed) {
        for (const QString& name : BackupRotation::surplusAhead(
                 prefix, QDir(request.folder).entryList(QDir::Files), request.now, request.retention))
            if (QFile::remove(folder.filePath(name)))
                out.removed << name;
        available = freeSpace();
        // What is missing comes first: the status bar's panel shows the beginning.
        if (available < needed) {
            out.message =
                QStringLiteral("Не хватает %1 на диске: резервная копия не создана (копия займёт "
                               "%2, свободно %3 в папке «%4»)")
                    .arg(sizeText(needed - available), sizeText(needed), sizeText(available), request.folder);
            // Returns with ok and cancelled both false, while removed still lists what the early
            // rotation deleted.
            return out;
        }
    }

    const QString finalPath =
        folder.filePath(request.unverified ? BackupRotation::unverifiedName(prefix, request.now)
                                           : BackupRotation::fileName(prefix, request.now));
    const QString partPath = BackupRotation::workName(finalPath);
    // Held until the copy has its name or is gone: the sweep of another backup leaves it alone.
    const WorkFile::Claim claim(partPath);
    if (!claim.held())
        return fail(claim.error());
    // Removes the work file and the "-journal" that SQLite may leave beside it, so no half-written
    // copy stays behind.
    const auto discard = [&] {
        QFile::remove(partPath);
        QFile::remove(partPath + QStringLiteral("-journal"));
    };
    // Small steps, so that a backup asked to stop does so within a moment.
    constexpr int pagesPerStep = 1024;
    // No progress callback is passed; the copy runs 1024 pages per step and asks request.cancelled
    // between steps.
    if (const QString e =
            OnlineCopy::copy(request.databasePath, partPath, {}, pagesPerStep, request.cancelled);
        !e.isEmpty()) {
        discard();
        // kCancelled is told apart from real errors, so a stop gives the cancelled outcome and not
        // a failure message.
        return e == OnlineCopy::kCancelled ? cancelled() : fail(e);
    }
    if (!request.unverified) {
        if (request.beforeVerify)
            request.beforeVerify(partPath);
        if (request.checking)
            request.checking();
        // request.check chooses how deep the check goes; a copy that fails it is removed before it
        // ever gets a backup's name.
        if (const QString e = OnlineCopy::verify(partPath, request.check, request.cancelled); !e.isEmpty()) {
            discard();
            return e == OnlineCopy::kCancelled ? cancelled()
                                               : fail(QStringLiteral("копия не прошла проверку: %1").arg(e));
        }
    }
    // The data is flushed before the rename, so the final name never points at content still in
    // the cache.
    if (!WorkFile::flushToDisk(partPath)) {
        discard();
        return fail(QStringLiteral("копия не записывается на диск %1").arg(partPath));
    }
    // renameOver replaces a backup of the same second in one step; a failure still leaves the
    // earlier backups untouched.
    if (!renameOver(partPath, finalPath)) {
        discard();
        return fail(QStringLiteral("не переименовывается %1").arg(partPath));
    }
    WorkFile::flushToDisk(request.folder); // the new name, too, survives a power cut
    out.ok = true;
    out.verified = !request.unverified;
    out.path = finalPath;
    // The copy taken as the program ends triggers no rotation.
    if (request.unverified)
        return out;

    // The folder is listed again after the rename, so the new backup counts. Its time is now, so
    // it comes first in surplus's newest-first order and takes the first kept place.
    const QStringList names = QDir(request.folder).entryList(QDir::Files);
    for (const QString& name : BackupRotation::surplus(prefix, names, request.now, request.retention))
        if (QFile::remove(folder.filePath(name)))
            out.removed << name;
    return out;
}

} // namespace BackupJob

} // namespace helvant
