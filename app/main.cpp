#include "ApplicationSetup.h"
#include "FontDatabaseWarmUp.h"
#include "FontconfigWarmUp.h"
#include "Form1.h"
#include "OneHeap.h"
#include "PlatformFallback.h"
#include "WindowSystemCheck.h"

#include <QAccessible>
#include <QApplication>

#include <cstdlib>

int main(int argc, char* argv[]) {
    orvik::useOneHeap();
    orvik::addPlatformFallbacks();
    orvik::FontconfigWarmUp fonts;
    if (!orvik::windowSystemReachable()) {
        return EXIT_FAILURE;
    }
    QApplication app(argc, argv);
    fonts.wait();
    // Filled beside the rest of start-up: only the window's first font waits for it.
    const orvik::FontDatabaseWarmUp fontDatabase;
    // The accessibility bridge starts with its first question, which the window's first control
    // would ask: it waits for the session bus, and asked here, it waits while the font database
    // is filled.
    QAccessible::isActive();
    orvik::setUpApplication(app);
    orvik::Form1 window;
    window.show();
    return QApplication::exec();
}
