// What assistive technology learns about the main window through Qt's accessibility interfaces:
// the names a screen reader speaks, the display's value and the memory indicator's state; and the
// id by which desktops know the app. That changes are announced is checked over AT-SPI
// (tests/a11y).
#include "Form1.h"
#include "ProgramTestMain.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <utility>

using namespace orvik;

namespace {

// Ends the whole test run through qFatal instead of returning null, so callers use the result
// unchecked. The object itself must not be null, because the failure message reads its name. Qt's
// accessibility cache owns the interface, so nobody deletes it.
QAccessibleInterface* accessibleOf(QObject* object) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    if (iface == nullptr) {
        qFatal("no accessible interface for %s", qPrintable(object->objectName()));
    }
    return iface;
}

} // namespace

// Each test function and each data row works on a new Form1 built by init(), so digits, memory and
// selections left by one cannot reach the next. The spoken names double as the way to find keys:
// pressKeys() goes through keyNamed().
class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controlsHaveSpokenNames_data();
    void controlsHaveSpokenNames();
    void spokenNamesAreUnique();
    void hiddenKeysAreInvisible();
    void displayReportsItsValue();
    void displayIsLockedForAssistiveTools();
    void memoryIndicatorDescribesItsState();
    void aboutDialogIsReadable();
    void desktopFileNameNamesTheMenuEntry();

private:
    QPushButton* keyNamed(const QString& spokenName);
    void pressKeys(std::initializer_list<const char*> spokenNames);

    // Lives from init() to cleanup(). Widget and interface pointers obtained from it are valid
    // only within the same test function or row.
    std::unique_ptr<Form1> window_;
};

void AccessibilityTest::init() {
    window_ = std::make_unique<Form1>();
    window_->show();
    // A failure in init() makes Qt Test skip the test function, so the tests may rely on a window
    // that is on screen, which the visibility checks and grabs need.
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void AccessibilityTest::cleanup() { window_.reset(); }

// Returns the first button whose accessible name matches exactly, hidden buttons included, so a
// visible key is found reliably only while its name is unique. An unknown name ends the run, which
// is why no return follows the loop.
QPushButton* AccessibilityTest::keyNamed(const QString& spokenName) {
    for (auto* button : window_->findChildren<QPushButton*>()) {
        if (accessibleOf(button)->text(QAccessible::Name) == spokenName) {
            return button;
        }
    }
    qFatal("no key named %s", qPrintable(spokenName));
}

void AccessibilityTest::pressKeys(std::initializer_list<const char*> spokenNames) {
    for (const char* name : spokenNames) {
        // The click is delivered synchronously, so the display is up to date before the next name
        // is looked up.
        QTest::mouseClick(keyNamed(name), Qt::LeftButton);
    }
}

void AccessibilityTest::controlsHaveSpokenNames_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QAccessible::Role>("role");

    const auto button = QAccessible::Button;
    // One row for each visible control: the display, the indicator, the picture and 25 keys. The
    // first field is the widget's object name and also becomes the row's tag in the test output.
    const struct {
        const char* control;
        const char* name;
        QAccessible::Role role;
    } rows[] = {
        {"Text1", "Display", QAccessible::EditableText},
        {"Label1", "Memory", QAccessible::StaticText},
        {"Image1", "Picture", QAccessible::Client},
        {"cbo0", "Zero", button},
        {"cbo1", "One", button},
        {"cbo2", "Two", button},
        {"cbo3", "Three", button},
        {"cbo4", "Four", button},
        {"cbo5", "Five", button},
        {"cbo6", "Six", button},
        {"cbo7", "Seven", button},
        {"cbo8", "Eight", button},
        {"cbo9", "Nine", button},
        {"cboDec", "Decimal point", button},
        {"cboPM", "Change sign", button},
        {"cboPlus", "Plus", button},
        {"cboMinus", "Minus", button},
        {"cboMul", "Multiply", button},
        {"cboDev", "Divide", button},
        {"cboResult", "Equals", button},
        {"cboSqr", "Square root", button},
        {"cboProcent", "Percent", button},
        {"cboC", "Clear", button},
        {"cboCE", "Clear entry", button},
        {"cboMC", "Memory clear", button},
        {"cboMR", "Memory recall", button},
        {"cboMS", "Memory store", button},
        {"cboMPlus", "Memory add", button},
    };
    for (const auto& row : rows) {
        QTest::newRow(row.control) << row.control << row.name << row.role;
    }
}

// The caption alone would make a screen reader say "asterisk" or "M plus"; the name says what
// the key does.
void AccessibilityTest::controlsHaveSpokenNames() {
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QAccessible::Role, role);

    // Searched as a plain QWidget because the rows mix a line edit, a label, a picture and push
    // buttons.
    auto* widget = window_->findChild<QWidget*>(control);
    QVERIFY(widget != nullptr);
    QAccessibleInterface* iface = accessibleOf(widget);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->role(), role);
    QVERIFY(!iface->state().invisible);
}

void AccessibilityTest::spokenNamesAreUnique() {
    QStringList names;
    for (auto* button : window_->findChildren<QPushButton*>()) {
        QAccessibleInterface* iface = accessibleOf(button);
        if (!iface->state().invisible) {
            // Each name is compared with those gathered before it, and a duplicate is printed as
            // the failure message.
            QVERIFY2(!names.contains(iface->text(QAccessible::Name)),
                     qPrintable(iface->text(QAccessible::Name)));
            names.append(iface->text(QAccessible::Name));
        }
    }
    // Also keeps the loop from passing when it finds no buttons or skips too many: the 25 keys of
    // the table above must all be there.
    QCOMPARE(names.size(), 25);
}

void AccessibilityTest::hiddenKeysAreInvisible() {
    for (const char* control : {"cbpOneDevX", "cboBack"}) {
        auto* widget = window_->findChild<QWidget*>(control);
        // The widget must exist and be hidden. Without this check a removed or renamed key would
        // reach accessibleOf() as null.
        QVERIFY2(widget != nullptr, control);
        QVERIFY2(accessibleOf(widget)->state().invisible, control);
    }
}

void AccessibilityTest::displayReportsItsValue() {
    // "One" and "Two" build 12, so the sum is 12 + 3 = 15. Screen readers can ask for it in two
    // ways, as the value and through the text interface, and both must give the same string.
    pressKeys({"One", "Two", "Plus", "Three", "Equals"});
    QAccessibleInterface* display = accessibleOf(window_->findChild<QLineEdit*>("Text1"));
    QCOMPARE(display->text(QAccessible::Value), QStringLiteral("15"));
    QAccessibleTextInterface* text = display->textInterface();
    QVERIFY(text != nullptr);
    QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("15"));
    QVERIFY(display->state().readOnly);
}

// A tool may read the display and select in it, but whatever it sends, the display keeps the text
// the engine wrote, which the next key reads back.
void AccessibilityTest::displayIsLockedForAssistiveTools() {
    pressKeys({"One", "Two"});
    auto* edit = window_->findChild<QLineEdit*>("Text1");
    QAccessibleInterface* display = accessibleOf(edit);
    // Tools can change text along two routes: the editable text interface, which must not be
    // offered, and setText() on the accessible itself, which is tried next.
    QVERIFY(display->editableTextInterface() == nullptr);
    QVERIFY(!display->state().editable);
    display->setText(QAccessible::Value, QStringLiteral("999"));
    QCOMPARE(edit->text(), QStringLiteral("12"));

    QAccessibleTextInterface* text = display->textInterface();
    // The end offset is exclusive: from 0 to 1 selects just the "1" of "12".
    text->setSelection(0, 0, 1);
    QCOMPARE(edit->selectedText(), QStringLiteral("1"));
    // No valid offset is -1, so the comparison holds only if selection() really writes both
    // values.
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(std::pair(start, end), std::pair(0, 1));
    // What a tool selected, the user copies as any selection.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("1"));
    // The selection has to go before the picture is taken below, or its highlight would be counted
    // as pixels of the text.
    text->removeSelection(0);
    QCOMPARE(text->selectionCount(), 0);

    // A magnifier follows the characters where they are drawn: every pixel of the text lies in
    // the boxes the display reports, and each box is found again from its centre.
    const QImage shown = edit->grab().toImage();
    // setText() works on a read-only line edit when called from code. The same widget drawn
    // without text serves as the background, so pixels that differ from it belong to the text.
    edit->setText(QString());
    const QImage blank = edit->grab().toImage();
    // Put back before the boxes are measured, since they describe the current text, and before the
    // keys at the end, since the engine reads the display.
    edit->setText(QStringLiteral("12"));
    // The images count device pixels while the boxes are in logical ones. At scale 2, image pixel
    // (41, 20) is tested as point (20, 10).
    const qreal scale = shown.devicePixelRatio();
    const QPoint origin = edit->mapToGlobal(QPoint(0, 0));
    QRegion boxes;
    for (int offset = 0; offset < text->characterCount(); ++offset) {
        // Given in screen coordinates, so it goes to offsetAtPoint() as it is, but is moved by the
        // widget's origin before it joins the region.
        const QRect box = text->characterRect(offset);
        QVERIFY(!box.isEmpty());
        QCOMPARE(text->offsetAtPoint(box.center()), offset);
        // One logical pixel of margin on each side allows for smoothed glyph edges that reach
        // slightly past the character's box.
        boxes += box.translated(-origin).adjusted(-1, -1, 1, 1);
    }
    int textPixels = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) != blank.pixel(x, y)) {
                ++textPixels;
                QVERIFY2(boxes.contains(QPoint(int(x / scale), int(y / scale))),
                         qPrintable(QStringLiteral("text drawn at (%1, %2)").arg(x).arg(y)));
            }
        }
    }
    // Two equal images would pass the loop without testing a single box.
    QVERIFY(textPixels > 0);

    // The engine must still read 12 and give 15. Had the 999 got through, the sum would be 1002.
    pressKeys({"Plus", "Three", "Equals"});
    QCOMPARE(edit->text(), QStringLiteral("15"));
}

void AccessibilityTest::memoryIndicatorDescribesItsState() {
    auto* indicator = window_->findChild<QWidget*>("Label1");
    // The same interface is asked before and after the clicks, so its answers must follow the
    // label's current state. The name stays "Memory" throughout; only the description changes.
    QAccessibleInterface* iface = accessibleOf(indicator);
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Memory empty"));

    QTest::mouseClick(keyNamed("Five"), Qt::LeftButton);
    QTest::mouseClick(keyNamed("Memory store"), Qt::LeftButton);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Memory"));
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Memory stored"));

    QTest::mouseClick(keyNamed("Memory clear"), Qt::LeftButton);
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Memory empty"));
}

// A screen reader reads a label by its name: a name of its own would hide the text that sighted
// users read.
void AccessibilityTest::aboutDialogIsReadable() {
    // The handler runs inside trigger(), and the dialog must still be open when it returns. A
    // handler that kept the dialog in an event loop of its own would hold the test here.
    window_->findChild<QAction*>(QStringLiteral("mnuAbout"))->trigger();
    auto* about = window_->findChild<QDialog*>(QStringLiteral("frmAbout"));
    QVERIFY(about != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(about));
    QCOMPARE(accessibleOf(about)->text(QAccessible::Name), QStringLiteral("About Orvik"));

    for (auto* label : about->findChildren<QLabel*>()) {
        QAccessibleInterface* iface = accessibleOf(label);
        const QString spoken = iface->text(QAccessible::Name);
        // A text label must be spoken exactly as it is shown. A picture has no text to compare, so
        // it needs some name and the role of a graphic.
        if (label->pixmap().isNull()) {
            QCOMPARE(spoken, label->text());
        } else {
            QVERIFY2(!spoken.isEmpty(), qPrintable(label->objectName()));
            QCOMPARE(iface->role(), QAccessible::Graphic);
        }
    }
    QAccessibleInterface* ok = accessibleOf(about->findChild<QPushButton*>("cmdOK"));
    QCOMPARE(ok->text(QAccessible::Name), QStringLiteral("OK"));
    QVERIFY(ok->state().defaultButton);
    QVERIFY(ok->state().focused);
    QVERIFY(accessibleOf(about->findChild<QPushButton*>("cmdSysInfo"))->state().invisible);
}

// Desktops and Wayland compositors find the menu entry, and with it the icon, by this name.
void AccessibilityTest::desktopFileNameNamesTheMenuEntry() {
    // The macro must expand to a string literal, because QStringLiteral is applied to it at
    // compile time.
    const QFileInfo entry(QStringLiteral(ORVIK_DESKTOP_ENTRY));
    QVERIFY(entry.exists());
    // completeBaseName() drops only the last suffix, so a dotted name stays whole: "a.b.desktop"
    // gives "a.b", while baseName() would give "a".
    QCOMPARE(QGuiApplication::desktopFileName(), entry.completeBaseName());
}

ORVIK_TEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
