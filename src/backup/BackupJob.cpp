#include "backup/BackupJob.h"

#include "backup/OnlineCopy.h"
#include "core/InstallSettings.h"
#include "core/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace helvant {

BackupRequest BackupRequest::fromSettings(const InstallSettings& settings, const QDateTime& now) {
    BackupRequest r;
    r.databasePath = settings.databasePath();
    r.folder = settings.backupDirectory();
    r.retention = {settings.backupKeepLast(), settings.backupKeepDays(), settings.backupKeepMonths()};
    r.now = now;
    return r;
}

namespace BackupJob {

QString prefixOf(const QString& databasePath) {
    return QFileInfo(databasePath).completeBaseName();
}

BackupOutcome run(const BackupRequest& request) {
    BackupOutcome out;
    out.time = request.now;
    const auto fail = [&](const QString& why) {
        out.message = QStringLiteral("Резервная копия не создана: %1").arg(why);
        return out;
    };
    if (!QFileInfo::exists(request.databasePath))
        return fail(QStringLiteral("нет файла базы данных %1").arg(request.databasePath));
    QDir folder(request.folder);
    if (!PrivateFiles::makeFolder(request.folder) || !QFileInfo(request.folder).isWritable())
        return fail(QStringLiteral("папка «%1» недоступна для записи").arg(request.folder));

    const QString prefix = prefixOf(request.databasePath);
    const QString finalPath = folder.filePath(BackupRotation::fileName(prefix, request.now));
    const QString partPath = finalPath + QStringLiteral(".part");
    const auto discard = [&] {
        QFile::remove(partPath);
        QFile::remove(partPath + QStringLiteral("-journal"));
    };
    if (const QString e = OnlineCopy::copy(request.databasePath, partPath); !e.isEmpty()) {
        discard();
        return fail(e);
    }
    if (request.beforeVerify)
        request.beforeVerify(partPath);
    if (const QString e = OnlineCopy::verify(partPath); !e.isEmpty()) {
        discard();
        return fail(QStringLiteral("копия не прошла проверку: %1").arg(e));
    }
    if (!OnlineCopy::flushToDisk(partPath)) {
        discard();
        return fail(QStringLiteral("копия не записывается на диск %1").arg(partPath));
    }
    // rename() replaces a backup of the same second in one step; QFile::rename would refuse.
    if (std::rename(QFile::encodeName(partPath).constData(), QFile::encodeName(finalPath).constData()) != 0) {
        discard();
        return fail(QStringLiteral("не переименовывается %1").arg(partPath));
    }
    OnlineCopy::flushToDisk(request.folder); // the new name, too, survives a power cut
    out.ok = true;
    out.path = finalPath;

    const QStringList names = folder.entryList(QDir::Files);
    for (const QString& name : BackupRotation::surplus(prefix, names, request.now, request.retention))
        if (QFile::remove(folder.filePath(name)))
            out.removed << name;
    return out;
}

} // namespace BackupJob

} // namespace helvant
