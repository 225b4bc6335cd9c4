// helvant-migrate: moves a salon's database file onto the PostgreSQL server that the installation
// settings name (see --help).
#include "FileToServer.h"
#include "app/SchemaParts.h"

#include "core/Clock.h"
#include "core/InstallSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

const char* const kUsage =
    "usage: helvant-migrate --from FILE [--home DIR]\n"
    "\n"
    "Copies the salon's database file FILE (base1.db) into the empty PostgreSQL database that\n"
    "helvant.ini in the data directory names (database/driver=QPSQL, database/host, port, name,\n"
    "user, password), in one transaction, and compares every text of every table before it\n"
    "commits. A server database that holds any table is refused and left as it is.\n"
    "\n"
    "  --from FILE  the database file to copy (opened as the program opens it: an older file is\n"
    "               brought up to date first)\n"
    "  --home DIR   the data directory; by default $HELVANT_HOME or the program's own\n"
    "\n"
    "Exit status: 0 copied and equal; 1 refused or failed (nothing is left on the server);\n"
    "2 wrong arguments.\n";

// Prints the message to stderr after the program's name and returns the exit status: 1 unless
// another code is given, and 2 is used for wrong arguments.
int refuse(const QString& text, int code = 1) {
    std::fprintf(stderr, "helvant-migrate: %s\n", qPrintable(text));
    return code;
}

} // namespace

int main(int argc, char* argv[]) {
    helvant::installSchemaParts();
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    // The program's name is dropped so the loop sees only real arguments.
    args.removeFirst();
    QString from;
    QString home;
    // Each argument must be --help or -h, or --from or --home followed by a value. Anything else,
    // including --from as the last argument with no value, prints the usage and exits 2. A
    // repeated option keeps its last value.
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if ((a == QLatin1String("--from") || a == QLatin1String("--home")) && i + 1 < args.size()) {
            (a == QLatin1String("--from") ? from : home) = args[++i];
            continue;
        }
        std::fputs(kUsage, stderr);
        return refuse(QStringLiteral("неизвестный аргумент %1").arg(a), 2);
    }
    // The file is required; the data directory is not.
    if (from.isEmpty()) {
        std::fputs(kUsage, stderr);
        return refuse(QStringLiteral("не указан файл (--from)"), 2);
    }
    if (home.isEmpty())
        home = helvant::InstallSettings::defaultDataDirectory();
    if (!QFileInfo(home).isDir())
        return refuse(QStringLiteral("папка данных \"%1\" не найдена").arg(home));

    // Only the presence of helvant.ini is checked here; its contents are read below by
    // InstallSettings.
    if (!QFileInfo::exists(QDir(home).filePath(QStringLiteral("helvant.ini"))))
        return refuse(
            QStringLiteral("в папке данных \"%1\" нет helvant.ini с базой данных на сервере").arg(home));

    helvant::SystemClock clock;
    helvant::FileToServer job;
    // Each table's row count is printed and flushed at once, so progress shows even when stdout is
    // a pipe.
    job.progress = [](const QString& table, int rows) {
        std::printf("%s: %d\n", qPrintable(table), rows);
        std::fflush(stdout);
    };
    try {
        const helvant::DatabaseLocation server = helvant::InstallSettings(home).databaseLocation();
        // The file path is made absolute before it is passed on.
        job.run(QFileInfo(from).absoluteFilePath(), server, clock);
        std::printf("Перенесено в %s, все тексты совпадают.\n", qPrintable(server.description()));
    } catch (const std::exception& e) {
        // Any failure, from reading the settings to the commit, exits 1.
        return refuse(QString::fromStdString(e.what()));
    }
    return 0;
}
