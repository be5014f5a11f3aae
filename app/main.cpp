#include "FontconfigWarmUp.h"
#include "Form1.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    orvik::FontconfigWarmUp fonts;
    QApplication app(argc, argv);
    fonts.wait();
    orvik::Form1 window;
    window.show();
    return QApplication::exec();
}
