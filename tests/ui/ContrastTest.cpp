// Every text of the main window and the About dialog reads against what it is drawn on, the About
// separator stays an etched line and the focus stays visible: measured on rendered pixels, in the
// default light palette, in a dark one and in faulty ones.
#include "AboutControlTable.h"
#include "Form1.h"
#include "ProgramTestMain.h"
#include "ReadableColours.h"
#include "RenderedPixels.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace orvik;

namespace {

// The contrasts WCAG 2 asks of a text, and of a graphic such as the memory sign or a focus frame.
constexpr double kText = 4.5;
constexpr double kGraphic = 3.0;

// A dark theme as desktops ship them: light text on dark grey, with shades derived from its button
// colour, a blue selection and a darker field for text entry.
QPalette darkPalette() {
    QPalette dark(QColor(53, 53, 53));
    dark.setColor(QPalette::Base, QColor(35, 35, 35));
    dark.setColor(QPalette::AlternateBase, QColor(53, 53, 53));
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    return dark;
}

QPalette withColours(QPalette palette,
                     std::initializer_list<std::pair<QPalette::ColorRole, QColor>> colours) {
    for (const auto& [role, colour] : colours) {
        palette.setColor(role, colour);
    }
    return palette;
}

// The strongest contrast between the widget drawn with its text and drawn without it: the text at
// its most solid pixel against what lies under that pixel.
template <typename Widget> double textContrast(Widget* widget) {
    const QString text = widget->text();
    const QImage with = widget->grab().toImage();
    widget->setText(QString());
    const QImage without = widget->grab().toImage();
    widget->setText(text);
    return comparePixels(without, with).strongestContrast;
}

double menuBarContrast(QMenuBar* bar) {
    const QImage with = bar->grab().toImage();
    QStringList titles;
    for (QAction* action : bar->actions()) {
        titles.append(action->text());
        action->setText(QString());
    }
    const QImage without = bar->grab().toImage();
    for (QAction* action : bar->actions()) {
        action->setText(titles.takeFirst());
    }
    return comparePixels(without, with).strongestContrast;
}

struct Reading {
    QString what;
    double contrast;
    double minimum;
};

} // namespace

class ContrastTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void contrastFormulaIsWcags_data();
    void contrastFormulaIsWcags();

    void textsRead_data();
    void textsRead();
    void indicatorIsNoBlock_data();
    void indicatorIsNoBlock();
    void separatorIsEtched_data();
    void separatorIsEtched();
    void focusStaysVisible_data();
    void focusStaysVisible();
    void followsThemeChange();

private:
    void addPalettes();
    bool open(const QPalette& palette);
    QDialog* openAbout();

    QPalette default_;
    std::unique_ptr<Form1> window_;
};

void ContrastTest::initTestCase() {
    // The window sets the program's style, and with it the default palette.
    Form1 first;
    default_ = QApplication::palette();
}

void ContrastTest::cleanup() {
    window_.reset();
    QApplication::setPalette(default_);
}

void ContrastTest::contrastFormulaIsWcags_data() {
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("equal") << QColor(53, 53, 53) << QColor(53, 53, 53) << 1.0;
    QTest::newRow("red on white") << QColor(255, 0, 0) << QColor(Qt::white) << 4.0;
    QTest::newRow("grey 118, the lightest for text on white")
        << QColor(118, 118, 118) << QColor(Qt::white) << 4.54;
    // The program's measure blends a translucent colour onto its background first.
    QTest::newRow("half-transparent black on white")
        << QColor(0, 0, 0, 128) << QColor(Qt::white)
        << contrastRatio(QColor(127, 127, 127), QColor(Qt::white));
}

// The measure the program chooses its colours by, and these tests judge them by.
void ContrastTest::contrastFormulaIsWcags() {
    QFETCH(QColor, colour);
    QFETCH(QColor, background);
    QFETCH(double, ratio);
    QVERIFY2(qAbs(contrastRatio(colour, background) - ratio) < 0.01 * ratio,
             qPrintable(QString::number(contrastRatio(colour, background))));
}

void ContrastTest::addPalettes() {
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<bool>("dark");
    const QColor button = default_.color(QPalette::Button);
    QTest::newRow("light default") << default_ << false;
    QTest::newRow("dark") << darkPalette() << true;
    QTest::newRow("text colours equal to their backgrounds")
        << withColours(default_, {{QPalette::WindowText, default_.color(QPalette::Window)},
                                  {QPalette::ButtonText, button},
                                  {QPalette::Text, default_.color(QPalette::Base)}})
        << false;
    // What Qt's KDE theme gives when the desktop's colour file holds no colour groups: a grey
    // window that the red memory sign does not read on.
    QTest::newRow("KDE colour file without colours")
        << withColours(default_, {{QPalette::Window, QColor(214, 210, 208)},
                                  {QPalette::Button, QColor(223, 220, 217)},
                                  {QPalette::Base, Qt::white}})
        << false;
    QTest::newRow("focus colour equal to the keys")
        << withColours(default_, {{QPalette::Highlight, button}}) << false;
    QTest::newRow("no focus colour")
        << withColours(darkPalette(), {{QPalette::Highlight, Qt::transparent}}) << true;
    const QPalette dark = darkPalette();
    QTest::newRow("dark with its light and dark shades swapped")
        << withColours(dark, {{QPalette::Light, dark.color(QPalette::Dark)},
                              {QPalette::Dark, dark.color(QPalette::Light)}})
        << true;
}

bool ContrastTest::open(const QPalette& palette) {
    QApplication::setPalette(palette);
    window_ = std::make_unique<Form1>();
    window_->show();
    return QTest::qWaitForWindowActive(window_.get());
}

QDialog* ContrastTest::openAbout() {
    window_->findChild<QAction*>(QStringLiteral("mnuAbout"))->trigger();
    auto* about = window_->findChild<QDialog*>(QStringLiteral("frmAbout"));
    return about != nullptr && QTest::qWaitForWindowExposed(about) ? about : nullptr;
}

void ContrastTest::textsRead_data() { addPalettes(); }

void ContrastTest::textsRead() {
    QFETCH(QPalette, palette);
    QVERIFY(open(palette));
    for (const char* key : {"cbo5", "cboMS"}) {
        QTest::mouseClick(window_->findChild<QPushButton*>(key), Qt::LeftButton);
    }

    QList<Reading> readings;
    for (auto* key : window_->findChildren<QPushButton*>()) {
        if (key->isVisible()) {
            readings.append({key->objectName(), textContrast(key), kText});
        }
    }
    readings.append({"Text1", textContrast(window_->findChild<QLineEdit*>("Text1")), kText});
    // The red sign against its own box.
    readings.append({"Label1", textContrast(window_->findChild<QLabel*>("Label1")), kGraphic});
    readings.append({"menu bar", menuBarContrast(window_->menuBar()), kText});
    QDialog* about = openAbout();
    QVERIFY(about != nullptr);
    for (auto* label : about->findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) {
            readings.append({label->objectName(), textContrast(label), kText});
        }
    }
    readings.append({"cmdOK", textContrast(about->findChild<QPushButton*>("cmdOK")), kText});

    QStringList unreadable;
    for (const Reading& reading : readings) {
        if (reading.contrast < reading.minimum) {
            unreadable.append(QStringLiteral("%1 %2 : 1").arg(reading.what).arg(reading.contrast));
        }
    }
    for (const double minimum : {kText, kGraphic}) {
        const Reading* lowest = nullptr;
        for (const Reading& reading : readings) {
            if (reading.minimum == minimum && (!lowest || reading.contrast < lowest->contrast)) {
                lowest = &reading;
            }
        }
        qInfo("lowest of those that need %.1f : 1: %.2f : 1 (%s)", minimum, lowest->contrast,
              qPrintable(lowest->what));
    }
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral(", "))));
}

void ContrastTest::indicatorIsNoBlock_data() { addPalettes(); }

// The memory indicator's box may take a background of its own for the red sign, but one close to
// the window's, never a block that stands out as a graphic would.
void ContrastTest::indicatorIsNoBlock() {
    QFETCH(QPalette, palette);
    QVERIFY(open(palette));
    auto* indicator = window_->findChild<QLabel*>(QStringLiteral("Label1"));
    const QImage box = indicator->grab().toImage();
    const QColor fill = box.pixelColor(box.width() / 2, box.height() / 2);
    const QColor window = window_->palette().color(QPalette::Window);
    qInfo("box %s on window %s: %.2f : 1", qPrintable(fill.name()), qPrintable(window.name()),
          contrastRatio(fill, window));
    QVERIFY2(contrastRatio(fill, window) < kGraphic, qPrintable(fill.name()));
}

void ContrastTest::separatorIsEtched_data() { addPalettes(); }

// A darker line over a lighter one, both close to the window colour under a dark theme, where a
// white line would glare.
void ContrastTest::separatorIsEtched() {
    QFETCH(QPalette, palette);
    QFETCH(bool, dark);
    QVERIFY(open(palette));
    QDialog* about = openAbout();
    QVERIFY(about != nullptr);
    const QImage shown = about->grab().toImage();
    const qreal scale = shown.devicePixelRatio();
    const auto at = [&](int y) { return shown.pixelColor(int(200 * scale), int(y * scale)); };
    const QColor window = at(150);
    const QColor upper = at(aboutLines()[1].y1 / 15);
    const QColor lower = at(aboutLines()[0].y1 / 15);
    qInfo("window %s, upper line %s (%.2f : 1), lower line %s (%.2f : 1)",
          qPrintable(window.name()), qPrintable(upper.name()), contrastRatio(upper, window),
          qPrintable(lower.name()), contrastRatio(lower, window));
    QVERIFY(upper.lightnessF() < window.lightnessF());
    QVERIFY(lower.lightnessF() > window.lightnessF());
    if (dark) {
        QVERIFY(contrastRatio(upper, window) < kGraphic);
        QVERIFY(contrastRatio(lower, window) < kGraphic);
    }
}

void ContrastTest::focusStaysVisible_data() { addPalettes(); }

// A graphical and a standard key, each tabbed onto from the key before it in the focus order.
void ContrastTest::focusStaysVisible() {
    QFETCH(QPalette, palette);
    QVERIFY(open(palette));
    for (const auto& [before, key] : {std::pair{"cbo4", "cbo5"}, std::pair{"cboC", "cboSqr"}}) {
        auto* button = window_->findChild<QPushButton*>(key);
        window_->findChild<QWidget*>(before)->setFocus(Qt::TabFocusReason);
        const QImage unfocused = button->grab().toImage();
        QTest::keyClick(window_->windowHandle(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), button);
        const PixelChange cue = comparePixels(unfocused, button->grab().toImage());
        qInfo("%s: focus cue of %d pixels, strongest %.2f : 1", key, cue.count,
              cue.strongestContrast);
        QVERIFY2(cue.surroundsCentre(), qPrintable(cue.describeExtent()));
        QVERIFY2(cue.strongestContrast >= 2.0, key);
    }
}

// A desktop switching to its dark theme while the program runs: the title follows at once.
void ContrastTest::followsThemeChange() {
    QVERIFY(open(default_));
    QDialog* about = openAbout();
    QVERIFY(about != nullptr);
    auto* title = about->findChild<QLabel*>(QStringLiteral("lblTitle"));
    QVERIFY(textContrast(title) >= kText);
    QApplication::setPalette(darkPalette());
    QVERIFY2(textContrast(title) >= kText, qPrintable(QString::number(textContrast(title))));
    QApplication::setPalette(default_);
    QVERIFY(textContrast(title) >= kText);
}

ORVIK_TEST_MAIN(ContrastTest)
#include "ContrastTest.moc"
