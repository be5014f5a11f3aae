// The main window and the About dialog natively on a Wayland compositor (run-on-weston.sh starts
// one). A maximise or full-screen request goes through QWindow::setWindowStates, as the title bar
// that Qt draws on Wayland sends it. A maximised window returns to its own size at once; in full
// screen the compositor configures a larger surface, which the window must take while its client
// area keeps its size and its controls their places. The main window closed under an open About
// dialog leaves the dialog on screen.
#include "Form1.h"
#include "KeyClicks.h"
#include "ProgramTestMain.h"
#include "frmAbout.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <memory>

using namespace orvik;

namespace {

constexpr int kCompositorTimeoutMs = 5000;
const QSize kClientSize(415, 262);
const QSize kAboutSize(366, 237);

// Where each child control of a window stands, in the window's own coordinates.
QMap<QString, QRect> controlPlaces(QWidget* window) {
    QMap<QString, QRect> places;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isWindow() && !widget->objectName().isEmpty()) {
            places.insert(widget->objectName(),
                          QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()));
        }
    }
    return places;
}

} // namespace

class WaylandWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void mainWindowKeepsClientArea_data();
    void mainWindowKeepsClientArea();
    void aboutDialogKeepsItsControls_data();
    void aboutDialogKeepsItsControls();
    void maximisingChangesNothing();
    void closingMainWindowLeavesAboutOpen();

private:
    void addStateRows();
    void enterStates(QWidget* window, Qt::WindowStates states);

    std::unique_ptr<Form1> window_;
};

void WaylandWindowTest::initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
    QLocale::setDefault(QLocale::c());
}

void WaylandWindowTest::init() {
    window_ = std::make_unique<Form1>();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void WaylandWindowTest::cleanup() { window_.reset(); }

void WaylandWindowTest::addStateRows() {
    QTest::addColumn<QList<Qt::WindowStates>>("steps");
    QTest::newRow("full screen") << QList<Qt::WindowStates>{Qt::WindowFullScreen};
}

// Asks for the states and waits for the compositor's answer, a surface of another size. The
// window is then drawn at once, so that the next request reaches the compositor after the surface
// it judges: a surface that does not fit the configured state ends the connection, and with it this
// program, before the next answer.
void WaylandWindowTest::enterStates(QWidget* window, Qt::WindowStates states) {
    const QSize before = window->size();
    window->windowHandle()->setWindowStates(states);
    QTRY_VERIFY_WITH_TIMEOUT(window->size() != before, kCompositorTimeoutMs);
    QCOMPARE(window->windowHandle()->windowStates(), states);
    window->repaint();
}

void WaylandWindowTest::mainWindowKeepsClientArea_data() { addStateRows(); }

void WaylandWindowTest::mainWindowKeepsClientArea() {
    QFETCH(QList<Qt::WindowStates>, steps);
    const QSize normalSize = window_->size();
    const QMap<QString, QRect> places = controlPlaces(window_.get());
    QWidget* client = window_->centralWidget();
    QCOMPARE(client->size(), kClientSize);

    for (Qt::WindowStates states : steps) {
        enterStates(window_.get(), states);
        QVERIFY(window_->width() >= normalSize.width() && window_->height() >= normalSize.height());
        QCOMPARE(client->size(), kClientSize);
        QCOMPARE(controlPlaces(window_.get()), places);
    }
    test::clickKeys(*window_, QStringLiteral("1 + 2 ="));
    QCOMPARE(window_->findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), QStringLiteral("3"));
    QCOMPARE(window_->state().display, "3");

    enterStates(window_.get(), Qt::WindowNoState);
    QCOMPARE(window_->size(), normalSize);
    QCOMPARE(controlPlaces(window_.get()), places);
}

void WaylandWindowTest::aboutDialogKeepsItsControls_data() { addStateRows(); }

void WaylandWindowTest::aboutDialogKeepsItsControls() {
    QFETCH(QList<Qt::WindowStates>, steps);
    window_->findChild<QAction*>(QStringLiteral("mnuAbout"))->trigger();
    auto* about = window_->findChild<frmAbout*>();
    QVERIFY(about != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(about));
    // weston's desktop shell would give the dialog the keyboard of the window it belongs to.
    QCOMPARE(about->windowHandle()->transientParent(), nullptr);
    QCOMPARE(about->size(), kAboutSize);
    const QMap<QString, QRect> places = controlPlaces(about);

    for (Qt::WindowStates states : steps) {
        enterStates(about, states);
        QVERIFY(about->width() >= kAboutSize.width() && about->height() >= kAboutSize.height());
        QCOMPARE(controlPlaces(about), places);
    }
    // The main window stays usable under the enlarged dialog.
    test::clickKeys(*window_, QStringLiteral("1 + 2 ="));
    QCOMPARE(window_->state().display, "3");

    enterStates(about, Qt::WindowNoState);
    QCOMPARE(about->size(), kAboutSize);
    QCOMPARE(controlPlaces(about), places);
}

// The title bar's maximise button, on either window: the compositor maximises it, and it returns
// to its own size and state at once.
void WaylandWindowTest::maximisingChangesNothing() {
    window_->findChild<QAction*>(QStringLiteral("mnuAbout"))->trigger();
    auto* about = window_->findChild<frmAbout*>();
    QVERIFY(about != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(about));
    for (QWidget* window : {static_cast<QWidget*>(window_.get()), static_cast<QWidget*>(about)}) {
        const QSize normalSize = window->size();
        const QMap<QString, QRect> places = controlPlaces(window);
        window->windowHandle()->setWindowStates(Qt::WindowMaximized);
        // Long enough for the compositor to have maximised it, and for it to have returned.
        QTest::qWait(500);
        QTRY_COMPARE_WITH_TIMEOUT(window->windowHandle()->windowStates() & Qt::WindowMaximized,
                                  Qt::WindowStates(), kCompositorTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(window->size(), normalSize, kCompositorTimeoutMs);
        QCOMPARE(controlPlaces(window), places);
    }
}

// The close request that the close button of the title bar sends; how the program ends with the
// dialog is about-close.sh's to test.
void WaylandWindowTest::closingMainWindowLeavesAboutOpen() {
    window_->findChild<QAction*>(QStringLiteral("mnuAbout"))->trigger();
    QPointer<frmAbout> about = window_->findChild<frmAbout*>();
    QVERIFY(about != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(about));

    QVERIFY(window_->windowHandle()->close());
    QVERIFY(!window_->isVisible());
    // A window that Qt closes with its transient parent is closed as the events of the window
    // system are handled, on a later turn of the event loop.
    QTest::qWait(200);
    QVERIFY(!about.isNull());
    QVERIFY(about->isVisible());
    QVERIFY(about->windowHandle()->isExposed());
}

ORVIK_TEST_MAIN(WaylandWindowTest)
#include "WaylandWindowTest.moc"
