// Tests of the About dialog: its texts, frame and controls, the one instance Help › About keeps,
// the keys that close it, the keypad while it is open, and how the program ends with it open.
#include "AboutControlTable.h"
#include "Form1.h"
#include "ProgramTestMain.h"
#include "QtConversions.h"
#include "frmAbout.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

using namespace orvik;

namespace {

// Runs the event loop until something ends it; a loop still running after five seconds is ended
// with a code that fails the test.
int runEventLoop() {
    // The timer is local, so it dies when the loop returns and cannot end the loop of a later
    // test.
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, &stuck, [] { QCoreApplication::exit(99); });
    stuck.start(5000);
    return QApplication::exec();
}

// A modeless dialog counts as active for its widgets while its main window is; this waits for
// the dialog's own window to hold the keyboard focus.
bool waitUntilActive(QWidget* dialog) {
    return QTest::qWaitFor(
        [dialog] { return QGuiApplication::focusWindow() == dialog->windowHandle(); });
}

} // namespace

// Qt Test runs the private slots in the order declared here, with init and cleanup around each
// run. A slot ending in _data supplies the rows for the test of the same name, which then runs
// once per row, each time with a new main window.
class AboutDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void showsTitleVersionAndNotices();
    void controlsStandWhereTableSays_data();
    void controlsStandWhereTableSays();
    void textsFitTheirLabels_data();
    void textsFitTheirLabels();
    void separatorIsEtched();
    void frameIsFixedDialogOfMainWindow();
    void openingAgainKeepsOneDialog();
    void closesAndOpensAfresh_data();
    void closesAndOpensAfresh();
    void keypadWorksWhileOpen();

    // These run the application's event loop and end it, so they come last.
    void closingMainWindowLeavesDialogOpen();
    void closingDialogAloneKeepsProgramRunning();
    void exitClosesDialogToo();

private:
    frmAbout* openAbout();
    QList<frmAbout*> openDialogs() const;
    // Searches all descendants and gives null when no object has both the name and the type. Most
    // callers use the result directly, so a renamed control ends the test with a crash instead of
    // a failed check.
    template <typename T = QWidget> T* control(frmAbout* dialog, const char* name) const {
        return dialog->findChild<T*>(QString::fromLatin1(name));
    }

    // Made by init and destroyed by cleanup. The About dialogs are its children, so they cannot
    // outlive it.
    std::unique_ptr<Form1> window_;
};

void AboutDialogTest::initTestCase() { QLocale::setDefault(QLocale::c()); }

void AboutDialogTest::init() {
    window_ = std::make_unique<Form1>();
    window_->show();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

// Destroying the window also deletes any dialog left open. Deletions still pending from
// deleteLater are then carried out at once, so nothing carries over into the next test.
void AboutDialogTest::cleanup() {
    window_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Opens the dialog by the menu action, as a user would, and gives null unless exactly one dialog
// is visible afterwards. Tests check for null before going on.
frmAbout* AboutDialogTest::openAbout() {
    window_->findChild<QAction*>(QStringLiteral("mnuAbout"))->trigger();
    const QList<frmAbout*> open = openDialogs();
    return open.size() == 1 ? open.front() : nullptr;
}

// A closed dialog stays a child of the window until its deletion is processed, so hidden ones are
// left out.
QList<frmAbout*> AboutDialogTest::openDialogs() const {
    QList<frmAbout*> open;
    for (frmAbout* dialog : window_->findChildren<frmAbout*>()) {
        if (dialog->isVisible()) {
            open.append(dialog);
        }
    }
    return open;
}

void AboutDialogTest::showsTitleVersionAndNotices() {
    frmAbout* dialog = openAbout();
    QVERIFY(dialog != nullptr);
    // QApplication::focusWidget() has a value only while one of the program's windows is active,
    // so the focus check further down depends on this wait.
    QVERIFY(waitUntilActive(dialog));

    QCOMPARE(dialog->windowTitle(), QStringLiteral("About Orvik"));
    QCOMPARE(control<QLabel>(dialog, "lblTitle")->text(), QStringLiteral("Calculator"));
    QCOMPARE(control<QLabel>(dialog, "lblVersion")->text(), QStringLiteral("Version 1.1"));
    QCOMPARE(control<QLabel>(dialog, "Label1")->text(),
             QStringLiteral("Orvik is written by the Orvik project."));
    QVERIFY(control<QLabel>(dialog, "Label2")->text().contains(QStringLiteral("2026")));
    QCOMPARE(control<QLabel>(dialog, "Label3")->text(),
             QStringLiteral("Bugs, Questions, Suggestions send to:"));
    QVERIFY(control<QLabel>(dialog, "Label4")->text().endsWith(QStringLiteral("@example.org")));
    QVERIFY(control<QLabel>(dialog, "lblDisclaimer")->wordWrap());
    QCOMPARE(control<QPushButton>(dialog, "cmdOK")->text(), QStringLiteral("OK"));
    QVERIFY(control<QPushButton>(dialog, "cmdOK")->isDefault());
    QCOMPARE(QApplication::focusWidget(), control(dialog, "cmdOK"));

    auto* cmdSysInfo = control<QPushButton>(dialog, "cmdSysInfo");
    QCOMPARE(cmdSysInfo->text(), QStringLiteral("&System Info..."));
    QVERIFY(!cmdSysInfo->isVisible());

    const QPixmap icon = control<QLabel>(dialog, "picIcon")->pixmap();
    // The size is compared in device-independent pixels, so a pixmap with more real pixels for a
    // dense screen still counts as 32 by 32.
    QCOMPARE(icon.deviceIndependentSize(), QSizeF(32, 32));
    QCOMPARE(control(dialog, "picIcon")->size(), QSize(32, 32));
}

void AboutDialogTest::controlsStandWhereTableSays_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("position");
    for (const AboutControlInfo& row : aboutControlTable()) {
        // The table's units are 15 to a pixel, and whole-number division drops any remainder: a
        // left of 250 gives 16.
        QTest::newRow(row.name.data()) << qtText(row.name) << QPoint(row.left / 15, row.top / 15);
    }
}

void AboutDialogTest::controlsStandWhereTableSays() {
    QFETCH(QString, name);
    QFETCH(QPoint, position);
    frmAbout* dialog = openAbout();
    QVERIFY(dialog != nullptr);
    QWidget* widget = dialog->findChild<QWidget*>(name);
    QVERIFY(widget != nullptr);
    // Positions are relative to the widget's parent, so this check and the next hold only for
    // controls placed directly in the dialog.
    QCOMPARE(widget->pos(), position);
    QVERIFY(dialog->rect().contains(widget->geometry()));
}

void AboutDialogTest::textsFitTheirLabels_data() {
    QTest::addColumn<qreal>("pointSize");
    QTest::addColumn<bool>("whileOpen");
    // A point size of 0 leaves the application font as it is.
    QTest::newRow("default font") << 0.0 << false;
    QTest::newRow("11 point") << 11.0 << false;
    QTest::newRow("14 point") << 14.0 << false;
    QTest::newRow("14 point, chosen while the dialog is open") << 14.0 << true;
}

// The layout was drawn for a smaller font than desktops use: no text may be cut off, run into
// another control or cross the separator, and everything stays inside the dialog.
void AboutDialogTest::textsFitTheirLabels() {
    QFETCH(qreal, pointSize);
    QFETCH(bool, whileOpen);
    const QFont original = QApplication::font();
    // A failed QVERIFY returns from the function at once. The guard puts the font back on that
    // path too, so later tests do not run with a larger one.
    const auto restoreFont = qScopeGuard([&original] { QApplication::setFont(original); });
    const auto chooseFont = [&] {
        if (pointSize > 0) {
            QFont larger = original;
            larger.setPointSizeF(pointSize);
            QApplication::setFont(larger);
        }
    };
    if (!whileOpen) {
        chooseFont();
    }
    frmAbout* dialog = openAbout();
    QVERIFY(dialog != nullptr);
    if (whileOpen) {
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        const int height = dialog->height();
        chooseFont();
        // The new font reaches the open dialog through events, so the check is repeated while
        // events run. Growth in height is the sign that the dialog has laid itself out again, and
        // measuring the labels earlier would use the old layout.
        QTRY_VERIFY(dialog->height() > height);
    }
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        const QString what = label->objectName() + ": " + label->text();
        // A wrapped text has its width fixed by the label, so only the height it needs at that
        // width counts. An unwrapped one must fit both ways.
        if (label->wordWrap()) {
            QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(what));
        } else {
            QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(what));
            QVERIFY2(label->sizeHint().height() <= label->height(), qPrintable(what));
        }
        // Without this a label could pass the size checks by keeping a smaller font of its own.
        QCOMPARE(label->font(), QApplication::font(label));
    }

    // The grey line of the separator, found where no text reaches: left of every label.
    const QImage shown = dialog->grab().toImage();
    const qreal scale = shown.devicePixelRatio();
    int separator = -1;
    // Walks down the column at x = 10 in dialog coordinates and stops at the first grey row. With
    // a scale of 2, row 80 is read from image pixel (20, 160).
    for (int y = 0; y < dialog->height() && separator < 0; ++y) {
        if (shown.pixelColor(int(10 * scale), int(y * scale)) == QColor(128, 128, 128)) {
            separator = y;
        }
    }
    // Fails when no grey row was found, which leaves -1, and also when the top row is grey.
    QVERIFY(separator > 0);
    // What each control covers: a label's text, whatever its box, and any other control's box.
    QList<std::pair<QString, QRect>> covered;
    // Only direct children are compared, since a widget nested in a control would always overlap
    // that control. Hidden controls, such as cmdSysInfo, cover nothing.
    for (QWidget* widget : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!widget->isVisible()) {
            continue;
        }
        QRect box = widget->geometry();
        if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr) {
            // A label's box may be taller than its text, and empty space below the text may lie
            // over a neighbour without harm.
            box.setHeight(label->wordWrap() ? label->heightForWidth(box.width())
                                            : label->sizeHint().height());
        }
        covered.append({widget->objectName(), box});
    }
    for (qsizetype i = 0; i < covered.size(); ++i) {
        const auto& [name, box] = covered[i];
        QVERIFY2(dialog->rect().contains(box), qPrintable(name + " leaves the dialog"));
        // The separator takes three rows, one grey and two white. If it starts at 163, a box must
        // end at 162 or higher up, or begin at 166 or lower down; bottom() is the last row inside
        // the box.
        QVERIFY2(box.bottom() < separator || box.top() > separator + 2,
                 qPrintable(name + " crosses the separator"));
        // Starting after i tests each pair once and never a box against itself.
        for (qsizetype j = i + 1; j < covered.size(); ++j) {
            QVERIFY2(!box.intersects(covered[j].second),
                     qPrintable(name + " overlaps " + covered[j].first));
        }
    }
}

// A grey line with a white one just under it, the white one running to the dialog's right edge.
void AboutDialogTest::separatorIsEtched() {
    frmAbout* dialog = openAbout();
    QVERIFY(dialog != nullptr);
    const QImage shown = dialog->grab().toImage();
    const qreal scale = dialog->devicePixelRatioF();
    const auto at = [&](int x, int y) {
        // Reads near the middle of the scaled pixel, away from its edges: at a scale of 2, x = 200
        // is read at 401.
        return shown.pixelColor(int(x * scale + scale / 2), int(y * scale + scale / 2));
    };
    QCOMPARE(at(200, 163), QColor(128, 128, 128));
    QCOMPARE(at(200, 164), QColor(255, 255, 255));
    QCOMPARE(at(200, 165), QColor(255, 255, 255));
    // In the last column row 164 is white but row 163 is not grey, so the grey line has to stop
    // short of the right edge. The rows around the separator are checked as well, which pins its
    // thickness. The fixed row numbers hold for the layout with the default font.
    QCOMPARE(at(dialog->width() - 1, 164), QColor(255, 255, 255));
    QVERIFY(at(dialog->width() - 1, 163) != QColor(128, 128, 128));
    QVERIFY(at(200, 162) != QColor(128, 128, 128));
    QVERIFY(at(200, 166) != QColor(255, 255, 255));
}

void AboutDialogTest::frameIsFixedDialogOfMainWindow() {
    frmAbout* dialog = openAbout();
    QVERIFY(dialog != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));

    const Qt::WindowFlags flags = dialog->windowFlags();
    // The window type shares its bits with the Qt::Window flag, so the whole masked value is
    // compared instead of testing one flag.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));

    QCOMPARE(dialog->size(), QSize(366, 237));
    // Equal minimum and maximum sizes are what keep the user from resizing the dialog.
    QCOMPARE(dialog->minimumSize(), dialog->size());
    QCOMPARE(dialog->maximumSize(), dialog->size());
    QVERIFY(!dialog->isModal());
    QVERIFY(window_->isEnabled());
    // Belonging to the main window is what keeps it off the task bar and above that window.
    QCOMPARE(dialog->parentWidget(), window_.get());
    QCOMPARE(dialog->windowHandle()->transientParent(), window_->windowHandle());
}

void AboutDialogTest::openingAgainKeepsOneDialog() {
    frmAbout* first = openAbout();
    QVERIFY(first != nullptr);
    auto* lblTitle = control<QLabel>(first, "lblTitle");
    // Spoils the text on purpose. Opening again must return the same object and set its texts
    // anew, so the title has to read "Calculator" again.
    lblTitle->setText(QStringLiteral("Orvik"));

    QCOMPARE(openAbout(), first);
    // This count includes hidden dialogs, unlike openDialogs(), so a spare one kept out of sight
    // would fail here.
    QCOMPARE(window_->findChildren<frmAbout*>().size(), 1);
    QCOMPARE(lblTitle->text(), QStringLiteral("Calculator"));
}

void AboutDialogTest::closesAndOpensAfresh_data() {
    QTest::addColumn<QString>("how");
    // Qt reports the keypad's Enter and the main Return key as different keys, so each has its own
    // row.
    QTest::newRow("Enter") << "enter";
    QTest::newRow("Return") << "return";
    QTest::newRow("Esc") << "esc";
    QTest::newRow("OK clicked") << "click";
    QTest::newRow("close box") << "close";
}

void AboutDialogTest::closesAndOpensAfresh() {
    QFETCH(QString, how);
    // QPointer turns null when the dialog is deleted, which lets the test watch for the deletion
    // without touching a dead object.
    QPointer<frmAbout> dialog = openAbout();
    QVERIFY(dialog != nullptr);
    QVERIFY(waitUntilActive(dialog));

    if (how == QLatin1String("enter")) {
        QTest::keyClick(dialog, Qt::Key_Enter);
    } else if (how == QLatin1String("return")) {
        QTest::keyClick(dialog, Qt::Key_Return);
    } else if (how == QLatin1String("esc")) {
        QTest::keyClick(dialog, Qt::Key_Escape);
    } else if (how == QLatin1String("click")) {
        QTest::mouseClick(control(dialog, "cmdOK"), Qt::LeftButton);
    } else {
        // Closing the native window takes the path of the title bar's close box instead of calling
        // the dialog's own close().
        dialog->windowHandle()->close();
    }
    // Right after the action the dialog must be hidden or already gone. The deletion itself may
    // come later, so the next line runs events until the pointer is null.
    QVERIFY(!dialog.isNull() ? !dialog->isVisible() : true);
    QTRY_VERIFY(dialog.isNull());

    // The first dialog no longer exists here, so this one is newly made and must come up with its
    // full texts.
    frmAbout* again = openAbout();
    QVERIFY(again != nullptr);
    QCOMPARE(again->windowTitle(), QStringLiteral("About Orvik"));
    QCOMPARE(control<QLabel>(again, "lblTitle")->text(), QStringLiteral("Calculator"));
    QCOMPARE(control<QLabel>(again, "lblVersion")->text(), QStringLiteral("Version 1.1"));
}

void AboutDialogTest::keypadWorksWhileOpen() {
    frmAbout* dialog = openAbout();
    QVERIFY(dialog != nullptr);
    // Clicks 7, times, 6 and result in the main window, which must show 42 with the dialog still
    // up. A modal dialog would block these clicks.
    for (const char* name : {"cbo7", "cboMul", "cbo6", "cboResult"}) {
        QTest::mouseClick(window_->findChild<QPushButton*>(QString::fromLatin1(name)),
                          Qt::LeftButton);
    }
    QCOMPARE(window_->findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), QStringLiteral("42"));
    QVERIFY(dialog->isVisible());
}

void AboutDialogTest::closingMainWindowLeavesDialogOpen() {
    QPointer<frmAbout> dialog = openAbout();
    QVERIFY(dialog != nullptr);
    bool openAfterMainClosed = false;
    QTimer::singleShot(0, window_.get(), [this] { window_->windowHandle()->close(); });
    // The main window is closed on the first pass of the loop, and the state is sampled 200 ms
    // later. If the loop had ended with the main window, or the dialog had been deleted with it,
    // this callback would not run in time and the flag would stay false.
    QTimer::singleShot(200, dialog, [&] {
        openAfterMainClosed = !window_->isVisible() && dialog->isVisible();
        dialog->windowHandle()->close();
    });
    QCOMPARE(runEventLoop(), 0);
    QVERIFY(openAfterMainClosed);
    // The loop may end before the closed dialog is deleted, so events are run until it is.
    QTRY_VERIFY(dialog.isNull());
}

void AboutDialogTest::closingDialogAloneKeepsProgramRunning() {
    frmAbout* dialog = openAbout();
    QVERIFY(dialog != nullptr);
    QTimer::singleShot(0, dialog, [dialog] { dialog->windowHandle()->close(); });
    // The code 7 differs from the 0 of a normal quit and the 99 of the watchdog. Getting it back
    // proves that the loop was still running 300 ms after the dialog had closed.
    QTimer::singleShot(300, window_.get(), [] { QCoreApplication::exit(7); });
    QCOMPARE(runEventLoop(), 7);
    QVERIFY(window_->isVisible());
}

void AboutDialogTest::exitClosesDialogToo() {
    QVERIFY(openAbout() != nullptr);
    // The action is triggered from inside the loop, because a quit requested before exec() starts
    // has no effect on it. A result of 0 means the open dialog did not hold the program back;
    // otherwise the watchdog would end the loop with 99.
    QTimer::singleShot(0, window_.get(), [this] {
        window_->findChild<QAction*>(QStringLiteral("mnuExit"))->trigger();
    });
    QCOMPARE(runEventLoop(), 0);
}

ORVIK_TEST_MAIN(AboutDialogTest)
#include "AboutDialogTest.moc"
