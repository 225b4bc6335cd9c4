// helvant-report: writes a report of the salon's database from the command line (see --help).
#include "app/SchemaParts.h"
#include "core/Clock.h"
#include "core/Database.h"
#include "core/InstallSettings.h"
#include "core/PrivateFiles.h"
#include "reports/ReportBuilder.h"
#include "reports/ReportCommandLine.h"
#include "reports/ReportError.h"
#include "reports/ReportKinds.h"
#include "reports/ReportNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

namespace {

int refuse(const QString& text, int code = 1) {
    std::fprintf(stderr, "helvant-report: %s\n", qPrintable(text));
    return code;
}

} // namespace

int main(int argc, char* argv[]) {
    helvant::installSchemaParts();
    QCoreApplication app(argc, argv);
    helvant::SystemClock clock;
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    helvant::ReportCommandLine cl = helvant::ReportCommandLine::parse(args, clock);
    if (cl.help) {
        std::fputs(qPrintable(helvant::ReportCommandLine::usage()), stdout);
        return 0;
    }
    if (!cl.error.isEmpty())
        return refuse(cl.error, 2);

    const QString home = cl.home.isEmpty() ? helvant::InstallSettings::defaultDataDirectory() : cl.home;
    if (!QFileInfo(home).isDir())
        return refuse(QStringLiteral("папка данных \"%1\" не найдена").arg(home));
    helvant::DatabaseLocation database;
    try {
        database = helvant::InstallSettings::existingDatabase(home);
    } catch (const std::exception& e) {
        return refuse(QString::fromStdString(e.what()));
    }
    if (!database.isServer() && !QFileInfo(database.path).isFile())
        return refuse(QStringLiteral("база данных \"%1\" не найдена").arg(database.path));

    const helvant::ReportKind& kind = *helvant::ReportKind::byIndex(cl.request.kind);
    QString out = cl.outPath;
    if (out.isEmpty()) {
        const QString folder = helvant::InstallSettings::reportsDirectoryOf(home);
        if (!helvant::PrivateFiles::makeFolder(folder))
            return refuse(QStringLiteral("Не могу создать папку для отчётов."));
        out = QDir(folder).filePath(helvant::ReportNames::defaultFileName(kind.title, clock.now()));
    }
    const QFileInfo outInfo(out);
    if (!outInfo.dir().exists())
        return refuse(QStringLiteral("папка \"%1\" не существует").arg(outInfo.absolutePath()));
    cl.request.path = outInfo.absoluteFilePath();

    const bool terminal = isatty(fileno(stderr)) != 0;
    helvant::ReportProgress progress;
    progress.percent = [terminal, last = -1](int p) mutable {
        if (terminal && p != last) {
            std::fprintf(stderr, "\r%3d%%", p);
            std::fflush(stderr);
            last = p;
        }
    };
    try {
        helvant::Database db(database, clock, helvant::Database::Access::ReadOnly);
        helvant::buildReport(db, cl.request, progress);
    } catch (const std::exception& e) {
        if (terminal)
            std::fputs("\n", stderr);
        return refuse(QString::fromStdString(e.what()));
    }
    if (terminal)
        std::fputs("\n", stderr);
    std::printf("%s\n", qPrintable(cl.request.path));
    return 0;
}
