// A bare Qt window with one line of text: the floor of any window that shows text, since the first
// text drawn sets up the fonts.
#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("0"));
    window.show();
    return QApplication::exec();
}
