#include "backup/BackupCommands.h"

#include "backup/BackupCatalogue.h"
#include "backup/BackupJob.h"
#include "core/Clock.h"
#include "core/InstallSettings.h"

#include <QFileInfo>
#include <QTextStream>

namespace helvant::BackupCommands {

int backupNow(const InstallSettings& settings, const Clock& clock, QTextStream& out, QTextStream& err) {
    const BackupOutcome outcome = BackupJob::run(BackupRequest::fromSettings(settings, clock.now()));
    if (!outcome.ok) {
        err << outcome.message << Qt::endl;
        return 1;
    }
    out << QStringLiteral("Резервная копия создана: %1").arg(outcome.path) << Qt::endl;
    for (const QString& name : outcome.removed)
        out << QStringLiteral("Удалена устаревшая копия: %1").arg(name) << Qt::endl;
    return 0;
}

int restore(const InstallSettings& settings, const Clock& clock, const QString& file, QTextStream& out,
            QTextStream& err) {
    const QString backup = QFileInfo(file).absoluteFilePath();
    const RestoreOutcome outcome =
        BackupCatalogue::restore(backup, settings.databasePath(), settings.backupDirectory(), clock.now());
    if (!outcome.ok) {
        err << outcome.message << Qt::endl;
        return 1;
    }
    out << QStringLiteral("База данных %1 восстановлена из %2").arg(settings.databasePath(), backup)
        << Qt::endl;
    if (!outcome.keptAs.isEmpty())
        out << QStringLiteral("Прежняя база сохранена как %1").arg(outcome.keptAs) << Qt::endl;
    return 0;
}

} // namespace helvant::BackupCommands
