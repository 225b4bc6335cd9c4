#include "core/InstallSettings.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Helvant"));
    helvant::InstallSettings settings(helvant::InstallSettings::defaultDataDirectory());
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Helvant 4.1"));
    window.resize(900, 550);
    window.show();
    return QApplication::exec();
}
