// Widget tests of the main window: its controls against the control table, its window frame, key
// clicks through to the display, keyboard focus, menus and the ending of the program.
#include "Form1.h"
#include "ControlTable.h"
#include "GraphicalButtonStyle.h"
#include "KeyClicks.h"
#include "PicturePanel.h"
#include "ProgramTestMain.h"
#include "QtConversions.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QIcon>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace orvik;

namespace {

// A twip is a twentieth of a point, 1440 to the inch, which makes 15 to a pixel at 96 pixels per
// inch. The control table's positions and sizes are in twips.
constexpr int kTwipsPerPixel = 15;

// Each value is divided on its own and cut to a whole pixel: (2880, 2760, 375, 375) becomes (192,
// 184, 25, 25), and a width of 370 would become 24.
QRect pixelRect(int left, int top, int width, int height) {
    return {left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel,
            height / kTwipsPerPixel};
}

// The faces that stand in for a requested one: itself, or a metric-compatible free face.
QStringList acceptedFamilies(std::string_view face) {
    if (face == "Arial") {
        return {"Arial", "Liberation Sans", "Arimo"};
    }
    if (face == "Times New Roman") {
        return {"Times New Roman", "Liberation Serif", "Tinos"};
    }
    return {qtText(face)};
}

bool hasRedPixel(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Only strong red counts: (255, 0, 0) passes, while a smoothed edge of (255, 128, 128)
            // does not. One such pixel is enough, and an empty image gives false.
            if (pixel.red() > 200 && pixel.green() < 80 && pixel.blue() < 80) {
                return true;
            }
        }
    }
    return false;
}

// Key presses go where a keyboard's go: to the focused window, which is a menu while one is open.
void typeKeys(const QKeySequence& keys) {
    for (int i = 0; i < keys.count(); ++i) {
        // Asked again for every key, because a key can move the focus. With Alt+F and then X, the
        // first goes to the main window and the second to the menu it opened.
        QWindow* target = QGuiApplication::focusWindow();
        // Leaves only this helper on failure: the test is marked as failed, but the caller runs
        // on.
        QVERIFY2(target != nullptr, "no window has the keyboard focus");
        QTest::keyClick(target, keys[i].key(), keys[i].keyboardModifiers());
    }
}

} // namespace

class Form1Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void controlsMatchTable_data();
    void controlsMatchTable();
    void visibleControlsLeaveEmptyCellFree();
    void captionsFitWhateverTheFont_data();
    void captionsFitWhateverTheFont();
    void windowIsFixedWithCloseBoxOnly();
    void firstShownState();
    void showsIconAndBuiltInPicture();

    void clickedKeysShowResult_data();
    void clickedKeysShowResult();
    void memoryIndicatorTextIsRed();
    void noClickIsLost_data();
    void noClickIsLost();

    void tabCyclesFocusOrder_data();
    void tabCyclesFocusOrder();
    void typingIntoDisplayChangesNothing_data();
    void typingIntoDisplayChangesNothing();
    void spacePressesFocusedKey();

    void menusHaveCaptionsAndShortcuts_data();
    void menusHaveCaptionsAndShortcuts();
    void accessKeysOpenMenus_data();
    void accessKeysOpenMenus();

    // Runs the application's event loop and ends it, so it comes last.
    void exitEndsEventLoop_data();
    void exitEndsEventLoop();

private:
    // Searches by type and object name at any depth and gives null when either does not match. T
    // need not be a widget: the exit test finds a QAction this way.
    template <typename T = QWidget> T* control(const QString& name) const {
        return window_->findChild<T*>(name);
    }
    QLineEdit* display() const { return control<QLineEdit>(QStringLiteral("Text1")); }
    QLabel* indicator() const { return control<QLabel>(QStringLiteral("Label1")); }

    // Replaced for every test function and data row, which is why display() and indicator() look
    // their widgets up on each call instead of keeping pointers.
    std::unique_ptr<Form1> window_;
};

void Form1Test::initTestCase() {
    // The display follows the user's decimal separator; the rows here are written with ".".
    QLocale::setDefault(QLocale::c());
}

void Form1Test::init() {
    window_ = std::make_unique<Form1>();
    window_->show();
    // Being exposed would not be enough: only an active window has the keyboard focus that the
    // Tab, shortcut and typing tests depend on.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void Form1Test::cleanup() { window_.reset(); }

void Form1Test::controlsMatchTable_data() {
    QTest::addColumn<QString>("name");
    for (const ControlInfo& row : controlTable()) {
        // newRow() takes a C string, so the string view's data must end in a null character, as
        // that of a string literal does.
        QTest::newRow(row.name.data()) << qtText(row.name);
    }
}

void Form1Test::controlsMatchTable() {
    QFETCH(QString, name);
    const ControlInfo& row = *controlByName(name.toStdString());
    QWidget* widget = control(name);
    QVERIFY(widget != nullptr);

    // geometry() is relative to the parent, so the table's positions can be compared only if each
    // control sits directly in the client area.
    QCOMPARE(widget->parentWidget(), window_->centralWidget());
    QCOMPARE(widget->geometry(), pixelRect(row.left, row.top, row.width, row.height));
    QCOMPARE(widget->isHidden(), row.hidden);
    // Not the same question as isHidden(), which tells whether the widget itself is hidden.
    // isVisible() also needs all its parents to be shown.
    QCOMPARE(widget->isVisible(), !row.hidden);
    QCOMPARE(widget->accessibleName(), qtText(row.accessibleName));

    switch (row.kind) {
    case ControlKind::Display: {
        auto* edit = qobject_cast<QLineEdit*>(widget);
        QVERIFY(edit != nullptr);
        QCOMPARE(edit->text(), qtText(row.caption));
        QVERIFY(edit->isReadOnly());
        // Tests one flag, since the display may also carry a vertical alignment. The indicator
        // below must match AlignCenter exactly.
        QVERIFY(edit->alignment() & Qt::AlignRight);
        break;
    }
    case ControlKind::MemoryIndicator: {
        auto* label = qobject_cast<QLabel*>(widget);
        QVERIFY(label != nullptr);
        QCOMPARE(label->text(), qtText(row.caption));
        QCOMPARE(label->alignment(), Qt::AlignCenter);
        QCOMPARE(label->frameShape(), QFrame::Box);
        break;
    }
    case ControlKind::Key: {
        auto* button = qobject_cast<QPushButton*>(widget);
        QVERIFY(button != nullptr);
        QCOMPARE(button->text(), qtText(row.caption));
        // The choice shows in two places, the buttonStyle property and the style object installed
        // on the button, and both must agree with the table.
        const bool graphical = row.style == ButtonStyle::Graphical;
        QCOMPARE(button->property("buttonStyle").toString(),
                 graphical ? QStringLiteral("graphical") : QStringLiteral("standard"));
        QCOMPARE(qobject_cast<GraphicalButtonStyle*>(button->style()) != nullptr, graphical);
        break;
    }
    case ControlKind::Picture:
        QVERIFY(qobject_cast<PicturePanel*>(widget) != nullptr);
        return; // draws no text, so it has no font to check
    }

    const QFont font = widget->font();
    // QFont holds what was asked for, QFontInfo what the system found for it. Checking both
    // catches a bold face that was requested but is not installed.
    const QFontInfo resolved(font);
    // An empty face in the table means the control keeps the application's font, which Qt may set
    // differently for each widget class, so it is asked for this widget.
    if (row.fontFace.empty()) {
        QCOMPARE(resolved.family(), QFontInfo(QApplication::font(widget)).family());
        QCOMPARE(font.pointSizeF(), QApplication::font(widget).pointSizeF());
    } else {
        QVERIFY2(acceptedFamilies(row.fontFace).contains(resolved.family()),
                 qPrintable(resolved.family() + " stands in for " + qtText(row.fontFace)));
        QCOMPARE(font.pointSizeF(), row.fontPointSize);
    }
    QVERIFY(font.bold());
    QVERIFY(resolved.bold());
    QVERIFY(!font.italic());
    QVERIFY(!resolved.italic());
}

void Form1Test::visibleControlsLeaveEmptyCellFree() {
    // The keypad cell right of "-" and below "%".
    const QRect emptyCell = pixelRect(2880, 2760, 375, 375);
    QWidget* client = window_->centralWidget();
    QList<QWidget*> visible;
    // Direct children only: a widget nested inside a control would always overlap its own parent.
    for (QWidget* widget : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (widget->isVisible()) {
            visible.append(widget);
        }
    }
    // The 25 visible keys, the display, the memory indicator and the picture. The hidden keys are
    // left out, so they may lie under others or in the empty cell.
    QCOMPARE(visible.size(), 28);
    for (qsizetype i = 0; i < visible.size(); ++i) {
        const QRect box = visible[i]->geometry();
        const QString name = visible[i]->objectName();
        QVERIFY2(client->rect().contains(box), qPrintable(name + " leaves the client area"));
        QVERIFY2(!box.intersects(emptyCell), qPrintable(name + " covers the empty cell"));
        // Starting at i + 1 tests each pair once. Neighbours may touch: a box whose last pixel
        // column is 191 does not intersect one that starts at 192.
        for (qsizetype j = i + 1; j < visible.size(); ++j) {
            QVERIFY2(!box.intersects(visible[j]->geometry()),
                     qPrintable(name + " overlaps " + visible[j]->objectName()));
        }
    }
}

void Form1Test::captionsFitWhateverTheFont_data() {
    QTest::addColumn<qreal>("pointSize");
    // Zero leaves the application's font as it is.
    QTest::newRow("default font") << 0.0;
    QTest::newRow("11 point") << 11.0;
    QTest::newRow("14 point") << 14.0;
}

// The keys and the display carry fonts of their own, which a larger desktop font leaves alone;
// in them every caption fits its key's face, and the longest message fits the display.
void Form1Test::captionsFitWhateverTheFont() {
    QFETCH(qreal, pointSize);
    const QFont original = QApplication::font();
    // A failed check returns from the function early. The guard restores the font even then, so
    // later tests do not run with the larger one.
    const auto restoreFont = qScopeGuard([&original] { QApplication::setFont(original); });
    if (pointSize > 0) {
        QFont larger = original;
        larger.setPointSizeF(pointSize);
        // The window already exists at this point, so the change reaches living widgets, as it
        // does when a user changes the desktop font while the program runs.
        QApplication::setFont(larger);
    }
    for (const ControlInfo& row : controlTable()) {
        // The display, the indicator and the picture are no push buttons, so the lookup gives null
        // for them and the loop passes on.
        auto* key = control<QPushButton>(qtText(row.name));
        if (key == nullptr || row.hidden) {
            continue;
        }
        QCOMPARE(key->font().pointSizeF(), row.fontPointSize);
        // Asks the key's own style for the area inside its border, so graphical and standard keys
        // are each measured against the face they really draw.
        QStyleOptionButton option;
        option.initFrom(key);
        option.text = key->text();
        const QRect face =
            key->style()->subElementRect(QStyle::SE_PushButtonContents, &option, key);
        const QRect caption = QFontMetrics(key->font()).boundingRect(key->text());
        QVERIFY2(caption.width() <= face.width() && caption.height() <= face.height(),
                 qPrintable(QStringLiteral("%1: %2 x %3 in %4 x %5")
                                .arg(key->text())
                                .arg(caption.width())
                                .arg(caption.height())
                                .arg(face.width())
                                .arg(face.height())));
    }
    // Division by zero brings up the message that has to fit. It must be strictly narrower than
    // the display's inner width, in the font size the table gives.
    test::clickKeys(*window_, QStringLiteral("5 / 0 ="));
    QCOMPARE(display()->text(), QStringLiteral("Cannot Devide By Zero"));
    QCOMPARE(display()->font().pointSizeF(), controlByName("Text1")->fontPointSize);
    QVERIFY(QFontMetrics(display()->font()).horizontalAdvance(display()->text()) <
            display()->contentsRect().width());
}

void Form1Test::windowIsFixedWithCloseBoxOnly() {
    QCOMPARE(window_->windowTitle(), QStringLiteral("Calculator"));
    QCOMPARE(window_->centralWidget()->size(), QSize(415, 262));
    // The menu bar lies outside the client area, above it.
    QCOMPARE(window_->centralWidget()->pos(), QPoint(0, window_->menuBar()->height()));
    QCOMPARE(window_->size(), QSize(415, 262 + window_->menuBar()->height()));
    // Equal smallest and largest sizes are what keep the user from resizing the window, and the
    // next check ties both to the size it has now.
    QCOMPARE(window_->minimumSize(), window_->maximumSize());
    QCOMPARE(window_->minimumSize(), window_->size());

    const Qt::WindowFlags flags = window_->windowFlags();
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
}

void Form1Test::firstShownState() {
    QCOMPARE(display()->text(), QStringLiteral("0"));
    QCOMPARE(indicator()->text(), QString());
    // The digit 1 also comes first in the focus order, and tabCyclesFocusOrder() counts its steps
    // from there.
    QCOMPARE(QApplication::focusWidget(), control(QStringLiteral("cbo1")));
}

void Form1Test::showsIconAndBuiltInPicture() {
    // The icon follows the first frame.
    QTRY_VERIFY(!window_->windowIcon().isNull());
    const QIcon icon = window_->windowIcon();
    // Drawn for each size that menus, panels, docks and launchers ask for.
    QList<int> sizes;
    for (QSize size : icon.availableSizes()) {
        QCOMPARE(size.height(), size.width());
        sizes.append(size.width());
    }
    // Sorted so that the comparison does not depend on the order in which the icon lists its
    // sizes. The match is exact: an extra, missing or repeated size fails.
    std::sort(sizes.begin(), sizes.end());
    QCOMPARE(sizes, QList<int>({16, 22, 24, 32, 48, 64, 128, 256}));
    // The title bar's and the task bar's icon is a picture of 32 x 32 pixels in 16 colours.
    const QImage titleBar = icon.pixmap(QSize(32, 32), 1.0).toImage();
    // The ratio of 1.0 passed above asks for exactly 32 x 32 pixels, also on a high-density
    // screen.
    QCOMPARE(titleBar.size(), QSize(32, 32));
    // Collects distinct values with their alpha, so a transparent pixel counts as a colour of its
    // own and smoothed edges would soon exceed the limit of 16.
    QSet<QRgb> colours;
    for (int y = 0; y < titleBar.height(); ++y) {
        for (int x = 0; x < titleBar.width(); ++x) {
            colours.insert(titleBar.pixel(x, y));
        }
    }
    QVERIFY2(colours.size() <= 16, qPrintable(QStringLiteral("%1 colours").arg(colours.size())));

    QVERIFY(!control<PicturePanel>(QStringLiteral("Image1"))->picture().isNull());
}

void Form1Test::clickedKeysShowResult_data() {
    // Key captions separated by spaces, pressed from left to right. "200 + 10 %" shows 20, ten
    // percent of 200, and "=" then adds it to give 220. A second "=" repeats the last addition: 15
    // becomes 18. After "1 / 3 =" the next step starts from the fifteen digits shown, so "* 3"
    // gives 0.999999999999999 and not 1. The root of 2 is 1.41421356237310 to fifteen digits,
    // shown without its last zero.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("memory");

    struct Row {
        const char* name;
        const char* keys;
        const char* shown;
        // The indicator's text afterwards: "M" while something is stored, otherwise empty. C
        // clears the calculation but not the memory; only MC does that.
        const char* memory;
    };
    // clang-format off
    const Row rows[] = {
        {"add",                    "1 2 + 3 =",     "15",                    ""},
        {"repeated equals",        "1 2 + 3 = =",   "18",                    ""},
        {"subtract",               "9 - 4 =",       "5",                     ""},
        {"multiply",               "6 * 7 =",       "42",                    ""},
        {"divide",                 "8 / 2 =",       "4",                     ""},
        {"divide by zero",         "5 / 0 =",       "Cannot Devide By Zero", ""},
        {"shown result read back", "1 / 3 = * 3 =", "0.999999999999999",     ""},
        {"percent",                "200 + 10 % =",  "220",                   ""},
        {"percent shown",          "200 + 10 %",    "20",                    ""},
        {"square root",            "9 Sqr",         "3",                     ""},
        {"square root rounded",    "2 Sqr",         "1.4142135623731",       ""},
        {"root of negative",       "4 - 9 = Sqr",   "Result is undefined",   ""},
        {"point and sign",         "1 . 5 +/-",     "-1.5",                  ""},
        {"leading zeros",          "0 0 0 7",       "7",                     ""},
        {"clear",                  "5 + 3 C 4 =",   "4",                     ""},
        {"clear entry",            "5 + 3 CE 4 =",  "9",                     ""},
        {"store",                  "5 MS",          "5",                     "M"},
        {"memory clear",           "5 MS MC",       "5",                     ""},
        {"recall after clear",     "5 MS C MR",     "5",                     "M"},
        {"memory add",             "4 MS 6 M+ MR",  "10",                    "M"},
    };
    // clang-format on
    for (const Row& row : rows) {
        QTest::newRow(row.name) << QString::fromLatin1(row.keys) << QString::fromLatin1(row.shown)
                                << QString::fromLatin1(row.memory);
    }
}

void Form1Test::clickedKeysShowResult() {
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(QString, memory);

    test::clickKeys(*window_, keys);
    // A check that fails inside a helper returns from the helper alone. Stopping here keeps the
    // display comparison from adding a second, misleading failure.
    if (QTest::currentTestFailed()) {
        return;
    }
    QCOMPARE(display()->text(), shown);
    QCOMPARE(indicator()->text(), memory);
}

void Form1Test::memoryIndicatorTextIsRed() {
    // Inside the border only: the text is red, the border's colour is free.
    const QRect inside = indicator()->contentsRect();
    // Without this first look, a red background or a sign that is always drawn would let the check
    // after "5 MS" pass.
    QVERIFY(!hasRedPixel(indicator()->grab(inside).toImage()));
    test::clickKeys(*window_, QStringLiteral("5 MS"));
    QCOMPARE(indicator()->text(), QStringLiteral("M"));
    QVERIFY(hasRedPixel(indicator()->grab(inside).toImage()));
}

void Form1Test::noClickIsLost_data() {
    QTest::addColumn<QStringList>("gestures");
    QTest::addColumn<QString>("shown");

    QTest::newRow("five clicks") << QStringList(5, QStringLiteral("click")) << "77777";
    QTest::newRow("double click") << QStringList{"double"} << "77";
    // Five quick clicks reach the window as two double clicks and a click.
    QTest::newRow("five quick clicks") << QStringList{"double", "double", "click"} << "77777";
}

void Form1Test::noClickIsLost() {
    QFETCH(QStringList, gestures);
    QFETCH(QString, shown);

    // Through the window, so that the toolkit itself turns a second quick press into a double
    // click, as it does for a real mouse.
    QWindow* window = window_->windowHandle();
    QPushButton* seven = control<QPushButton>(QStringLiteral("cbo7"));
    // The events go to the window, so the key's centre has to be given in the window's
    // coordinates.
    const QPoint centre = seven->mapTo(window_.get(), seven->rect().center());
    for (const QString& gesture : gestures) {
        if (gesture == QLatin1String("double")) {
            // A double click holds two presses and two releases, and the key must count both: one
            // gesture adds "77". A button that ignored the second press would show a single 7.
            QTest::mouseDClick(window, Qt::LeftButton, {}, centre);
        } else {
            QTest::mouseClick(window, Qt::LeftButton, {}, centre);
        }
        // Runs the event loop for a moment, so that the key has dealt with this gesture before the
        // next arrives.
        QTest::qWait(30);
    }
    QCOMPARE(display()->text(), shown);
}

void Form1Test::tabCyclesFocusOrder_data() {
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<int>("step");

    QTest::newRow("Tab") << QKeyCombination(Qt::Key_Tab) << 1;
    // Qt reports Tab with Shift held as Key_Backtab, so the test sends that and not Key_Tab.
    QTest::newRow("Shift+Tab") << QKeyCombination(Qt::ShiftModifier, Qt::Key_Backtab) << -1;
}

void Form1Test::tabCyclesFocusOrder() {
    QFETCH(QKeyCombination, key);
    QFETCH(int, step);

    // The keys by caption, and the display by name.
    const QStringList order =
        QStringLiteral("1 0 2 3 4 5 6 7 8 9 Text1 / * - + = +/- . C Sqr CE MS MC MR M+ %")
            .split(u' ');
    const auto controlAt = [&](qsizetype i) -> QWidget* {
        // Adding the size before taking the remainder keeps the index from going negative when
        // stepping backwards. With 26 entries and step -1, i = 1 gives 25, the "%" key, and i = 26
        // gives 0, the "1" key again.
        const QString& item = order[(order.size() + i * step) % order.size()];
        if (item == QLatin1String("Text1")) {
            return display();
        }
        return test::keyCaptioned(*window_, item);
    };
    QCOMPARE(QApplication::focusWidget(), controlAt(0));
    // Runs up to and including the size, so that the last press must lead back to the control
    // where the round began.
    for (qsizetype i = 1; i <= order.size(); ++i) {
        QTest::keyClick(window_->windowHandle(), key.key(), key.keyboardModifiers());
        QWidget* focused = QApplication::focusWidget();
        QWidget* expected = controlAt(i);
        QVERIFY(expected != nullptr);
        QVERIFY2(focused == expected,
                 qPrintable(QStringLiteral("after %1 presses the focus is on %2, not %3")
                                .arg(i)
                                .arg(focused != nullptr ? focused->objectName() : "nothing",
                                     expected->objectName())));
    }
}

void Form1Test::typingIntoDisplayChangesNothing_data() {
    QTest::addColumn<QKeySequence>("keys");

    QTest::newRow("digits") << QKeySequence(Qt::Key_1, Qt::Key_2, Qt::Key_3);
    QTest::newRow("Backspace") << QKeySequence(Qt::Key_Backspace);
    // Home puts the cursor before the first digit; at the end of the text, Delete would have
    // nothing to remove.
    QTest::newRow("Delete") << QKeySequence(Qt::Key_Home, Qt::Key_Delete);
    // Ctrl+A selects the whole text first, so a paste that got through would replace 12 with the
    // clipboard's 999.
    QTest::newRow("Ctrl+V") << QKeySequence(Qt::CTRL | Qt::Key_A, Qt::CTRL | Qt::Key_V);
    QTest::newRow("Shift+Insert") << QKeySequence(Qt::CTRL | Qt::Key_A, Qt::SHIFT | Qt::Key_Insert);
    QTest::newRow("Shift+Delete") << QKeySequence(Qt::CTRL | Qt::Key_A, Qt::SHIFT | Qt::Key_Delete);
}

void Form1Test::typingIntoDisplayChangesNothing() {
    QFETCH(QKeySequence, keys);

    // A number unlike the one shown, so that a paste which got through would be noticed in the
    // display and in the sum that follows.
    QGuiApplication::clipboard()->setText(QStringLiteral("999"));
    test::clickKeys(*window_, QStringLiteral("1 2"));
    // Clicking gives the display the focus, as a user would. Otherwise the keys would go to the
    // button clicked last and the test would prove nothing.
    QTest::mouseClick(display(), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), display());

    typeKeys(keys);
    QCOMPARE(display()->text(), QStringLiteral("12"));
    // The engine reads its number back from the display: it must still be the one it wrote.
    test::clickKeys(*window_, QStringLiteral("+ 1 ="));
    QCOMPARE(display()->text(), QStringLiteral("13"));
}

void Form1Test::spacePressesFocusedKey() {
    control(QStringLiteral("cbo7"))->setFocus();
    QTest::keyClick(window_->windowHandle(), Qt::Key_Space);
    QCOMPARE(display()->text(), QStringLiteral("7"));
}

void Form1Test::menusHaveCaptionsAndShortcuts_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("menuCaption");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("commandCaption");
    QTest::addColumn<QKeySequence>("shortcut");

    QTest::newRow("File") << 0 << "mnuFile"
                          << "&File"
                          << "mnuExit"
                          << "E&xit" << QKeySequence(Qt::CTRL | Qt::Key_X);
    QTest::newRow("Picture") << 1 << "mnuPicture"
                             << "&Picture"
                             << "mnuLoad"
                             << "&Load" << QKeySequence(Qt::CTRL | Qt::Key_L);
    QTest::newRow("Help") << 2 << "mnuHelp"
                          << "&Help"
                          << "mnuAbout"
                          << "&About" << QKeySequence();
}

void Form1Test::menusHaveCaptionsAndShortcuts() {
    QFETCH(int, position);
    QFETCH(QString, menu);
    QFETCH(QString, menuCaption);
    QFETCH(QString, command);
    QFETCH(QString, commandCaption);
    QFETCH(QKeySequence, shortcut);

    const QList<QAction*> bar = window_->menuBar()->actions();
    QCOMPARE(bar.size(), 3);
    // The row's position is a plain index into the menu bar, in range because the size of 3 was
    // checked just before.
    QMenu* found = bar[position]->menu();
    QVERIFY(found != nullptr);
    QCOMPARE(found->objectName(), menu);
    QCOMPARE(found->title(), menuCaption);
    QCOMPARE(found->actions().size(), 1);
    QAction* action = found->actions().front();
    QCOMPARE(action->objectName(), command);
    QCOMPARE(action->text(), commandCaption);
    QCOMPARE(action->shortcut(), shortcut);
    // shortcut() returns only the first of an action's shortcuts. The count rules out a further
    // one, and for About, whose sequence is empty, any at all.
    QCOMPARE(action->shortcuts().size(), shortcut.isEmpty() ? 0 : 1);
}

void Form1Test::accessKeysOpenMenus_data() {
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QString>("menu");

    QTest::newRow("Alt+F") << QKeyCombination(Qt::AltModifier, Qt::Key_F) << "mnuFile";
    QTest::newRow("Alt+P") << QKeyCombination(Qt::AltModifier, Qt::Key_P) << "mnuPicture";
    QTest::newRow("Alt+H") << QKeyCombination(Qt::AltModifier, Qt::Key_H) << "mnuHelp";
}

void Form1Test::accessKeysOpenMenus() {
    QFETCH(QKeyCombination, key);
    QFETCH(QString, menu);

    QTest::keyClick(window_->windowHandle(), key.key(), key.keyboardModifiers());
    // Polls while events are processed, since the menu need not be open yet when keyClick()
    // returns.
    QTRY_COMPARE(QApplication::activePopupWidget(), control(menu));
    // The open menu has the focus, so typeKeys() sends Escape to it. It has to be closed again
    // before cleanup() destroys the window.
    typeKeys(QKeySequence(Qt::Key_Escape));
    QTRY_COMPARE(QApplication::activePopupWidget(), nullptr);
}

void Form1Test::exitEndsEventLoop_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QKeySequence>("keys");

    QTest::newRow("Ctrl+X on a key") << "cbo1" << QKeySequence(Qt::CTRL | Qt::Key_X);
    // A line edit takes Ctrl+X as Cut when it can; this one must leave it to the menu.
    QTest::newRow("Ctrl+X in the display") << "Text1" << QKeySequence(Qt::CTRL | Qt::Key_X);
    // Two keys in a row: Alt+F opens the menu, then X without a modifier picks the command by the
    // underlined letter of "E&xit".
    QTest::newRow("File menu, Exit")
        << "cbo1" << QKeySequence(Qt::ALT | Qt::Key_F, QKeyCombination(Qt::Key_X));
}

void Form1Test::exitEndsEventLoop() {
    QFETCH(QString, focus);
    QFETCH(QKeySequence, keys);

    control(focus)->setFocus();
    // Gives Ctrl+X something to cut. If the display took the key for itself, the action would not
    // be triggered, and the text might no longer be the "0" expected at the end.
    display()->selectAll();
    QSignalSpy exitTriggered(control<QAction>(QStringLiteral("mnuExit")), &QAction::triggered);
    QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);

    // Nothing can be typed from here once exec() has started, so the keys are queued to run as
    // soon as the loop turns. They are captured by value.
    QTimer::singleShot(0, window_.get(), [keys] { typeKeys(keys); });
    // Should the keys not end the loop, this does, with a code that fails the test.
    QTimer::singleShot(5000, window_.get(), [] { QCoreApplication::exit(1); });
    // Both timers have the window as their context. cleanup() destroys it, so a five-second exit
    // still pending when the loop ends cannot strike the next row's loop.
    const int code = QApplication::exec();

    QCOMPARE(code, 0);
    // An exit code of 0 alone would not tell what ended the loop. One trigger and one quit show
    // that it was the menu command, and that the keys did not set it off twice.
    QCOMPARE(exitTriggered.count(), 1);
    QCOMPARE(quitting.count(), 1);
    QCOMPARE(display()->text(), QStringLiteral("0"));
}

ORVIK_TEST_MAIN(Form1Test)
#include "Form1Test.moc"
