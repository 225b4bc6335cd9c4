#include "app/Program.h"
#include "core/Clock.h"
#include "core/InstallSettings.h"
#include "core/Version.h"
#include "core/ui/MainWindow.h"
#include "core/ui/Prompt.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[]) {
    // Answered before anything graphical starts, so it works without a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("helvant %s\n", HELVANT_VERSION);
            return 0;
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Helvant"));
    QApplication::setApplicationVersion(QStringLiteral(HELVANT_VERSION));
    QApplication::setFont(QFont(QStringLiteral("Tahoma"), 8));

    helvant::InstallSettings settings(helvant::InstallSettings::defaultDataDirectory());
    helvant::SystemClock clock;
    helvant::MessageBoxPrompt prompt;
    auto program = helvant::Program::start(settings, clock, prompt);
    if (!program)
        return 1;
    prompt.setParent(&program->mainWindow());
    program->mainWindow().show();
    return QApplication::exec();
}
