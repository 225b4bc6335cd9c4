#include "core/Clock.h"
#include "core/InstallSettings.h"
#include "core/ui/MainWindow.h"
#include "core/ui/Program.h"
#include "core/ui/Prompt.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Helvant"));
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
