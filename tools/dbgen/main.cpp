// helvant-dbgen PATH [clients sales lines days]: writes a new database full of a busy salon's data.
#include "LargeDatabase.h"
#include "app/SchemaParts.h"

#include "core/Clock.h"
#include "core/Database.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char* argv[]) {
    // Called before the application object and before any Database is opened here.
    helvant::installSchemaParts();
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const char* usage = "usage: helvant-dbgen PATH [clients sales lines days]\n"
                        "  writes a new database full of a busy salon's data to PATH\n";
    // Help is checked before the missing-path case, so "-h" prints the usage to stdout and exits
    // 0, while no path at all prints the same usage to stderr and exits 2.
    if (args.size() >= 2 && (args[1] == QLatin1String("--help") || args[1] == QLatin1String("-h"))) {
        std::printf("%s", usage);
        return 0;
    }
    if (args.size() < 2) {
        std::fprintf(stderr, "%s", usage);
        return 2;
    }
    const QString path = args[1];
    // An option that is not known is no file name: write "./-name" for such a file.
    if (path.startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "unknown option %s\n%s", qPrintable(path), usage);
        return 2;
    }
    // Because an existing path is refused, the generator only ever writes a fresh database and
    // never adds to or overwrites a file.
    if (QFileInfo::exists(path)) {
        std::fprintf(stderr, "%s already exists; refusing to touch it\n", qPrintable(path));
        return 1;
    }
    helvant::LargeDatabaseSize size;
    // The counts are taken only when all four are given; with fewer, every default stays. passes
    // always keeps its default. toInt gives 0 for text that is not a number, so "abc" makes that
    // count zero.
    if (args.size() > 5) {
        size.clients = args[2].toInt();
        size.sales = args[3].toInt();
        size.saleLines = args[4].toInt();
        size.journalDays = args[5].toInt();
    }
    try {
        helvant::SystemClock clock;
        helvant::Database db(path, clock);
        // Any std::exception from opening or filling is printed to stderr and exits 1; on success
        // only the path is printed to stdout.
        helvant::fillLargeDatabase(db, size);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("%s\n", qPrintable(path));
    return 0;
}
