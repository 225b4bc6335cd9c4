#include "app/SchemaParts.h"
#include "core/ui/QtTranslations.h"

#include <gtest/gtest.h>

#include <QApplication>

// Every test program gets an application object; screens need it and logic does not mind.
int main(int argc, char** argv) {
    helvant::installSchemaParts();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Qt's own dialogs in Russian, as the program shows them.
    helvant::installQtTranslations(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
