#include "ApplicationSetup.h"
#include "ExitDeadline.h"
#include "FontconfigWarmUp.h"
#include "Form1.h"
#include "OneHeap.h"
#include "PlatformFallback.h"
#include "WindowFontsAhead.h"
#include "WindowSystemCheck.h"

#include <QAccessible>
#include <QApplication>

#include <chrono>
#include <cstdlib>

namespace {

// A build with AddressSanitizer checks for leaks once main has returned, which takes seconds.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::chrono::milliseconds kTeardownDeadline = std::chrono::seconds(20);
#else
constexpr std::chrono::milliseconds kTeardownDeadline = std::chrono::seconds(1);
#endif

} // namespace

int main(int argc, char* argv[]) {
    orvik::useOneHeap();
    orvik::addPlatformFallbacks();
    orvik::FontconfigWarmUp fonts;
    if (!orvik::windowSystemReachable()) {
        return EXIT_FAILURE;
    }
    QApplication app(argc, argv);
    fonts.wait();
    // Qt's font database and the rendering settings of the window's fonts, made ready beside the
    // rest of start-up: only the window's first font waits for the database.
    const orvik::WindowFontsAhead windowFonts;
    // The accessibility bridge starts with its first question, which the window's first control
    // would ask: it waits for the session bus, and asked here, it waits while the font database
    // is filled.
    QAccessible::isActive();
    orvik::setUpApplication(app);
    orvik::Form1 window;
    window.show();
    const int status = QApplication::exec();
    // The teardown that follows takes tens of milliseconds; it never holds the program longer.
    orvik::endWithin(kTeardownDeadline, status);
    return status;
}
