#include "UserLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QTranslator>
#include <QWidget>

namespace orvik {

void installQtTranslation(QCoreApplication* app) {
    auto* translator = new QTranslator(app);
    // Tries each of the user's languages in turn, the most specific name first (qtbase_de_DE,
    // then qtbase_de).
    if (translator->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
    } else {
        delete translator;
    }
}

void keepLeftToRight(QWidget* window) {
    window->setLayoutDirection(Qt::LeftToRight);
    // A menu is a window of its own, so it does not take its owner's direction.
    for (QMenu* menu : window->findChildren<QMenu*>()) {
        menu->setLayoutDirection(Qt::LeftToRight);
    }
}

} // namespace orvik
