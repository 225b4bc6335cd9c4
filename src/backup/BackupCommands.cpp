/*
 * Runs the terminal's backup and restore commands on the installation's database file. Each
 * command first asks notAFile whether the settings name a file database. A server location, or a
 * setting that throws DataError, ends the command with exit code 1 and the reason on err.
 * Otherwise backupNow passes a request built from the settings and the clock's time to
 * BackupJob::run, and restore passes the absolute path of FILE to BackupCatalogue::restore. Both
 * print the outcome on out and return 0 on success.
 */
#include "backup/BackupCommands.h"

#include "backup/BackupCatalogue.h"
#include "backup/BackupJob.h"
#include "core/Clock.h"
#include "core/DataError.h"
#include "core/InstallSettings.h"

#include <QFileInfo>
#include <QTextStream>

namespace helvant::BackupCommands {

namespace {

// Why these commands don't apply to the installation's database: it is on a server (its own
// tools back it up and restore it) or its setting can't be read. Empty for a database file.
QString notAFile(const InstallSettings& settings) {
    try {
        const DatabaseLocation location = settings.databaseLocation();
        if (location.isServer())
            return QStringLiteral("база данных находится на сервере %1: её резервные копии делаются и "
                                  "восстанавливаются средствами сервера (pg_dump, pg_restore)")
                .arg(location.description());
    } catch (const DataError& e) {
        // A DataError thrown while reading the location becomes the refusal text itself, so an
        // unreadable setting stops both commands the same way a server does.
        return e.text();
    }
    return QString();
}

} // namespace

int backupNow(const InstallSettings& settings, const Clock& clock, QTextStream& out, QTextStream& err) {
    if (const QString why = notAFile(settings); !why.isEmpty()) {
        err << QStringLiteral("Резервная копия не создана: %1").arg(why) << Qt::endl;
        return 1;
    }
    const BackupOutcome outcome = BackupJob::run(BackupRequest::fromSettings(settings, clock.now()));
    if (!outcome.ok) {
        err << outcome.message << Qt::endl;
        return 1;
    }
    out << QStringLiteral("Резервная копия создана: %1").arg(outcome.path) << Qt::endl;
    // Only the backups rotation removed are printed; swept, checked and rejected copies are left
    // out of the command's output.
    for (const QString& name : outcome.removed)
        out << QStringLiteral("Удалена устаревшая копия: %1").arg(name) << Qt::endl;
    return 0;
}

int restore(const InstallSettings& settings, const Clock& clock, const QString& file, QTextStream& out,
            QTextStream& err) {
    if (const QString why = notAFile(settings); !why.isEmpty()) {
        err << QStringLiteral("База данных не восстановлена: %1").arg(why) << Qt::endl;
        return 1;
    }
    // A relative FILE is resolved against the process's current directory before anything uses it,
    // and this absolute path is also the one printed on success.
    const QString backup = QFileInfo(file).absoluteFilePath();
    const RestoreOutcome outcome =
        BackupCatalogue::restore(backup, settings.databasePath(), settings.backupDirectory(), clock.now());
    if (!outcome.ok) {
        err << outcome.message << Qt::endl;
        return 1;
    }
    out << QStringLiteral("База данных %1 восстановлена из %2").arg(settings.databasePath(), backup)
        << Qt::endl;
    // keptAs stays empty when no database file existed before the restore, so there was nothing to
    // keep and no line is printed.
    if (!outcome.keptAs.isEmpty())
        out << QStringLiteral("Прежняя база сохранена как %1").arg(outcome.keptAs) << Qt::endl;
    return 0;
}

} // namespace helvant::BackupCommands
