// helvant-report: writes a report of the salon's database from the command line (see --help).
#include "app/SchemaParts.h"
#include "core/Clock.h"
#include "core/Database.h"
#include "core/InstallSettings.h"
#include "core/Params.h"
#include "core/PrivateFiles.h"
#include "reports/OverviewFigures.h"
#include "reports/OverviewText.h"
#include "reports/ReportBuilder.h"
#include "reports/ReportCommandLine.h"
#include "reports/ReportError.h"
#include "reports/ReportKinds.h"
#include "reports/ReportNames.h"
#include "reports/ui/OverviewPdf.h"

#include <QApplication>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {

int refuse(const QString& text, int code = 1) {
    std::fprintf(stderr, "helvant-report: %s\n", qPrintable(text));
    return code;
}

} // namespace

int main(int argc, char* argv[]) {
    helvant::installSchemaParts();
    // The overview's charts are drawn by widgets' graphics items, which need a QApplication;
    // without a display it draws offscreen, so a scheduled run needs no window system.
    bool overview = false;
    // argv is scanned before any Qt application exists, because the kind of application must be
    // chosen before it is built. Only "--kind" immediately followed by "overview" as the next
    // argument selects the widget application.
    for (int i = 1; i + 1 < argc; ++i)
        overview =
            overview || (std::strcmp(argv[i], "--kind") == 0 && std::strcmp(argv[i + 1], "overview") == 0);
    std::unique_ptr<QCoreApplication> app;
    if (overview) {
        // Offscreen is forced only when no platform is set and neither an X nor a Wayland display
        // is named; a platform or display that is already set is left alone.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
            qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    helvant::SystemClock clock;
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    helvant::ReportCommandLine cl = helvant::ReportCommandLine::parse(args, clock);
    if (cl.help) {
        std::fputs(qPrintable(helvant::ReportCommandLine::usage()), stdout);
        return 0;
    }
    // Wrong arguments exit 2; every failure below exits 1.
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
    // Only a file database is checked for existence here; a server location is checked when it is
    // opened.
    if (!database.isServer() && !QFileInfo(database.path).isFile())
        return refuse(QStringLiteral("база данных \"%1\" не найдена").arg(database.path));

    QString out = cl.outPath;
    // Without an output path, the report goes into the reports folder of the data directory, named
    // from the report's title and the current time.
    if (out.isEmpty()) {
        const QString folder = helvant::InstallSettings::reportsDirectoryOf(home);
        if (!helvant::PrivateFiles::makeFolder(folder))
            return refuse(QStringLiteral("Не могу создать папку для отчётов."));
        QString name = helvant::ReportNames::defaultFileName(
            cl.overview ? helvant::OverviewText::title : helvant::ReportKind::byIndex(cl.request.kind)->title,
            clock.now());
        // The overview is written as a PDF, so the last extension.size() characters of the name
        // are replaced with "pdf".
        if (cl.overview)
            name = name.chopped(helvant::ReportNames::extension.size()) + QStringLiteral("pdf");
        out = QDir(folder).filePath(name);
    }
    const QFileInfo outInfo(out);
    // The folder of an explicit output path is never created; it must already exist.
    if (!outInfo.dir().exists())
        return refuse(QStringLiteral("папка \"%1\" не существует").arg(outInfo.absolutePath()));
    cl.request.path = outInfo.absoluteFilePath();

    // The percentage is drawn only when stderr is a terminal. It overwrites the same line through
    // \r and is drawn only when it changes; last starts at -1 so 0% is drawn too.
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
        if (cl.overview) {
            const auto period = helvant::OverviewPeriod::range(cl.request.first, cl.request.last);
            const int beds = helvant::Params(db).bedCount();
            // The period from the command line, today's date from the clock and the bed count from
            // the database's parameters feed the overview.
            const auto figures = helvant::computeOverview(db, period, clock.today(), beds, progress);
            helvant::writeOverviewPdf(figures, cl.request.path);
        } else {
            helvant::buildReport(db, cl.request, progress);
        }
    } catch (const std::exception& e) {
        // On a terminal the progress line is ended first, so the error starts on a line of its
        // own.
        if (terminal)
            std::fputs("\n", stderr);
        return refuse(QString::fromStdString(e.what()));
    }
    if (terminal)
        std::fputs("\n", stderr);
    // The written path goes to stdout, while progress and errors go to stderr.
    std::printf("%s\n", qPrintable(cl.request.path));
    return 0;
}
