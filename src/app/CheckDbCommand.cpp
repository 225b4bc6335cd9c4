/*
 * Runs the --check-db checks and writes each result as a line of text. A missing data directory, a
 * failed lookup of the database, or a missing SQLite file stops at once with status 1. Otherwise
 * both the integrity check and the table check run, and either one failing gives 1. A PostgreSQL
 * database skips the integrity check, which is left to the server.
 */
#include "app/CheckDbCommand.h"

#include "backup/OnlineCopy.h"
#include "core/DataError.h"
#include "core/DatabaseCheck.h"
#include "core/InstallSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace helvant {

int checkDatabase(const QString& dataDirectory, QTextStream& out) {
    if (!QFileInfo(dataDirectory).isDir()) {
        out << QStringLiteral("Папка данных «%1» не найдена.").arg(QDir::toNativeSeparators(dataDirectory))
            << Qt::endl;
        return 1;
    }
    DatabaseLocation location;
    try {
        location = InstallSettings::existingDatabase(dataDirectory);
    } catch (const DataError& e) {
        out << e.text() << Qt::endl;
        return 1;
    }
    out << QStringLiteral("База данных: %1").arg(location.description()) << Qt::endl;
    // A server database has no file to look for.
    if (!location.isServer() && !QFileInfo(location.path).isFile()) {
        out << QStringLiteral("Файл базы данных не найден.") << Qt::endl;
        return 1;
    }

    bool ok = true;
    if (location.isServer()) {
        out << QStringLiteral(
                   "Целостность: база данных на сервере PostgreSQL проверяется средствами сервера.")
            << Qt::endl;
    } else if (const QString problems = OnlineCopy::verify(location.path); problems.isEmpty()) {
        out << QStringLiteral("Целостность (PRAGMA integrity_check): в порядке") << Qt::endl;
    } else {
        ok = false;
        out << QStringLiteral("Целостность (PRAGMA integrity_check): найдены ошибки") << Qt::endl;
        // Each line the integrity check returned is printed, indented, under its heading.
        for (const QString& line : problems.split(QLatin1Char('\n')))
            out << QStringLiteral("  ") << line << Qt::endl;
    }

    // The checks of a start, on a read-only opening: nothing is upgraded, repaired or written.
    if (const QString refused = DatabaseCheck::refusal(location); refused.isEmpty()) {
        out << QStringLiteral("Таблицы и поля: в порядке") << Qt::endl;
    } else {
        ok = false;
        out << QStringLiteral("Таблицы и поля: ") << refused << Qt::endl;
    }
    return ok ? 0 : 1;
}

} // namespace helvant
