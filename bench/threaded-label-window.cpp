// The one-label window with fontconfig set up on a thread while QApplication is built, exactly as
// Orvik's main does: the floor Orvik's start-up is measured against, since the plain one-label
// window pays for that set-up on the main thread and Orvik does not.
#include "FontconfigWarmUp.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[]) {
    orvik::FontconfigWarmUp fonts;
    QApplication app(argc, argv);
    fonts.wait();
    QLabel window(QStringLiteral("0"));
    window.show();
    return QApplication::exec();
}
