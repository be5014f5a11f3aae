/*
 * Applies application-wide settings to an application object that must already exist.
 */
#include "ApplicationSetup.h"

#include "ApplicationInfo.h"
#include "DeferredIconStyle.h"
#include "UserLanguage.h"

#include <QApplication>

namespace orvik {

void setUpApplication(QApplication& app) {
    // QApplication takes ownership of the style.
    QApplication::setStyle(new DeferredIconStyle);
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kApplicationId));
    installQtTranslation(&app);
}

} // namespace orvik
