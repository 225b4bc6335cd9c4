#include "app/Program.h"
#include "backup/BackupCommands.h"
#include "core/Clock.h"
#include "core/DataFolderLock.h"
#include "core/InstallSettings.h"
#include "core/Version.h"
#include "core/ui/MainWindow.h"
#include "core/ui/Prompt.h"

#include <QApplication>
#include <QTextStream>

#include <cstdio>
#include <cstring>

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

} // namespace

int main(int argc, char* argv[]) {
    // Answered before anything graphical starts, so they work without a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("helvant %s\n", HELVANT_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--backup-now") == 0)
            return runBackupCommand(argc, argv, true, {});
        if (std::strcmp(argv[i], "--restore") == 0) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "usage: helvant --restore FILE\n");
                return 2;
            }
            return runBackupCommand(argc, argv, false, QString::fromLocal8Bit(argv[i + 1]));
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Helvant"));
    QApplication::setApplicationVersion(QStringLiteral(HELVANT_VERSION));
    QApplication::setFont(QFont(QStringLiteral("Tahoma"), 8));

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
    auto program = helvant::Program::start(settings, clock, prompt);
    if (!program)
        return 1;
    prompt.setParent(&program->mainWindow());
    program->mainWindow().show();
    return QApplication::exec();
}
