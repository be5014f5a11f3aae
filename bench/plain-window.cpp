// A plain calculator-sized window: three menus, a line edit and 28 buttons, with nothing done to
// start fast; the start-up benchmark's second yardstick.
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
    window.menuBar()->addMenu(QStringLiteral("&Picture"))->addAction(QStringLiteral("&Load"));
    window.menuBar()->addMenu(QStringLiteral("&Help"))->addAction(QStringLiteral("&About"));
    auto* client = new QWidget(&window);
    client->setFixedSize(415, 262);
    window.setCentralWidget(client);
    (new QLineEdit(QStringLiteral("0"), client))->setGeometry(16, 16, 209, 25);
    for (int i = 0; i < 28; ++i) {
        auto* button = new QPushButton(QString::number(i), client);
        button->setGeometry(16 + (i % 6) * 32, 88 + (i / 6) * 32, 25, 25);
    }
    window.show();
    return QApplication::exec();
}
