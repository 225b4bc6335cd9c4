#include "app/CheckDbCommand.h"
#include "app/CommandLine.h"
#include "app/Program.h"
#include "app/SchemaParts.h"
#include "backup/BackupCommands.h"
#include "core/Clock.h"
#include "core/DataFolderLock.h"
#include "core/InstallSettings.h"
#include "core/Version.h"
#include "core/ui/MainWindow.h"
#include "core/ui/Prompt.h"
#include "core/ui/QtTranslations.h"

#include <QApplication>
#include <QTextStream>

#include <cstdio>

namespace {

// --backup-now and --restore FILE work on the data directory without a window or a display.
int runBackupCommand(int argc, char* argv[], bool backupNow, const QString& restoreFile) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Helvant"));
    const QString dataDirectory = helvant::InstallSettings::defaultDataDirectory();
    QTextStream out(stdout);
    QTextStream err(stderr);
    // A restore replaces the database: never under a copy of the program that works on it.
    helvant::DataFolderLock lock(dataDirectory);
    if (!backupNow && !lock.tryLock()) {
        err << lock.refusal() << Qt::endl;
        return 1;
    }
    helvant::InstallSettings settings(dataDirectory);
    helvant::SystemClock clock;
    if (backupNow)
        return helvant::BackupCommands::backupNow(settings, clock, out, err);
    return helvant::BackupCommands::restore(settings, clock, restoreFile, out, err);
}

// --check-db reads the database of the data directory and changes nothing.
int runCheckDatabase(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Helvant"));
    QTextStream out(stdout);
    return helvant::checkDatabase(helvant::InstallSettings::defaultDataDirectory(), out);
}

} // namespace

int main(int argc, char* argv[]) {
    helvant::installSchemaParts();
    // Read before any application object exists: the actions without a window need no display,
    // and an argument nobody knows never starts the program.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const helvant::CommandLine cl = helvant::CommandLine::parse(args);
    if (!cl.error.isEmpty()) {
        std::fprintf(stderr, "helvant: %s\n", qPrintable(cl.error));
        return 2;
    }
    switch (cl.action) {
    case helvant::CommandLine::Action::Help:
        std::fputs(qPrintable(helvant::CommandLine::usage()), stdout);
        return 0;
    case helvant::CommandLine::Action::Version:
        std::printf("helvant %s\n", HELVANT_VERSION);
        return 0;
    case helvant::CommandLine::Action::BackupNow:
        return runBackupCommand(argc, argv, true, {});
    case helvant::CommandLine::Action::Restore:
        return runBackupCommand(argc, argv, false, cl.restoreFile);
    case helvant::CommandLine::Action::CheckDb:
        return runCheckDatabase(argc, argv);
    case helvant::CommandLine::Action::Window:
        break;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Helvant"));
    QApplication::setApplicationVersion(QStringLiteral(HELVANT_VERSION));
    QApplication::setFont(QFont(QStringLiteral("Tahoma"), 8));
    helvant::installQtTranslations(app);

    helvant::MessageBoxPrompt prompt;
    const QString dataDirectory = helvant::InstallSettings::defaultDataDirectory();
    // Before anything in the folder is read or written: a second copy leaves it all alone.
    helvant::DataFolderLock lock(dataDirectory);
    if (!lock.tryLock()) {
        prompt.showError(lock.refusal());
        return 1;
    }
    helvant::InstallSettings settings(dataDirectory);
    helvant::SystemClock clock;
    // On a server database every station tells the day by the server's clock, whatever its own says.
    auto program = helvant::Program::start(settings, clock, prompt, helvant::TimeSource::Server);
    if (!program)
        return 1;
    prompt.setParent(&program->mainWindow());
    program->mainWindow().show();
    return QApplication::exec();
}
