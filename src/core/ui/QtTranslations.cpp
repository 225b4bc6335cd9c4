/*
 * Loads Qt's Russian qtbase translation and installs it into the application.
 */
#include "core/ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace helvant {

bool installQtTranslations(QCoreApplication& app) {
    // Owned by app, so an installed translator lives as long as the application; one that fails to
    // load is deleted at once.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace helvant
