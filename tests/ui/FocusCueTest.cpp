// A keyboard user sees where the focus is: tabbing onto any visible key, graphical or standard,
// draws a cue around its caption. Run at scale 1 and 2 and under another style than the default.
#include "ControlTable.h"
#include "Form1.h"
#include "ProgramTestMain.h"
#include "QtConversions.h"
#include "RenderedPixels.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace orvik;

class FocusCueTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void everyKeyShowsFocusCue_data();
    void everyKeyShowsFocusCue();

private:
    std::unique_ptr<Form1> window_;
};

void FocusCueTest::initTestCase() {
    window_ = std::make_unique<Form1>();
    window_->show();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void FocusCueTest::cleanupTestCase() { window_.reset(); }

void FocusCueTest::everyKeyShowsFocusCue_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("before");
    const auto order = focusOrder();
    int keys = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        const ControlInfo* control = controlByName(order[i]);
        if (control->kind == ControlKind::Key && !control->hidden) {
            const std::string_view before = order[(i + order.size() - 1) % order.size()];
            QTest::newRow(control->name.data()) << qtText(control->name) << qtText(before);
            ++keys;
        }
    }
    QCOMPARE(keys, 25);
}

// The key as it looks with the focus just before it, then after Tab has moved the focus onto it.
void FocusCueTest::everyKeyShowsFocusCue() {
    QFETCH(QString, key);
    QFETCH(QString, before);
    auto* button = window_->findChild<QPushButton*>(key);
    QVERIFY(button != nullptr);
    window_->findChild<QWidget*>(before)->setFocus(Qt::TabFocusReason);
    const QImage unfocused = button->grab().toImage();

    QTest::keyClick(window_->windowHandle(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), button);
    const QImage focused = button->grab().toImage();

    const PixelChange cue = comparePixels(unfocused, focused);
    qInfo("%s: %d pixels of focus cue, strongest %.2f : 1", qPrintable(key), cue.count,
          cue.strongestContrast);
    QVERIFY2(
        cue.surroundsCentre(),
        qPrintable(
            QStringLiteral("the change does not frame the caption: %1").arg(cue.describeExtent())));
}

ORVIK_TEST_MAIN(FocusCueTest)
#include "FocusCueTest.moc"
