#include "Form1.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    orvik::Form1 window;
    window.show();
    return QApplication::exec();
}
