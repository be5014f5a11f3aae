#include "ApplicationSetup.h"
#include "FontconfigWarmUp.h"
#include "Form1.h"
#include "PlatformFallback.h"
#include "WindowSystemCheck.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char* argv[]) {
    orvik::addPlatformFallbacks();
    orvik::FontconfigWarmUp fonts;
    if (!orvik::windowSystemReachable()) {
        return EXIT_FAILURE;
    }
    QApplication app(argc, argv);
    orvik::setUpApplication(app);
    fonts.wait();
    orvik::Form1 window;
    window.show();
    return QApplication::exec();
}
