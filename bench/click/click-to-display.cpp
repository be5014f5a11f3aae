// The time from a key click to the display showing the key's text, through the window's widgets.
#include "Form1.h"
#include "ProgramTestMain.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <array>
#include <memory>

using orvik::Form1;

class ClickToDisplay : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void click();

private:
    std::unique_ptr<Form1> window_;
};

void ClickToDisplay::initTestCase() {
    window_ = std::make_unique<Form1>();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void ClickToDisplay::cleanupTestCase() { window_.reset(); }

void ClickToDisplay::click() {
    struct Step {
        QPushButton* key;
        QString shown;
    };
    // Each iteration is one click; "7" and "C" take turns, so the display never grows.
    const std::array<Step, 2> steps{{
        {window_->findChild<QPushButton*>(QStringLiteral("cbo7")), QStringLiteral("7")},
        {window_->findChild<QPushButton*>(QStringLiteral("cboC")), QStringLiteral("0")},
    }};
    auto* display = window_->findChild<QLineEdit*>(QStringLiteral("Text1"));
    QVERIFY(steps[0].key != nullptr && steps[1].key != nullptr && display != nullptr);

    // The function runs once per median run; each run starts from a cleared display.
    QTest::mouseClick(steps[1].key, Qt::LeftButton);
    std::size_t next = 0;
    bool allShown = true;
    QBENCHMARK {
        const Step& step = steps[next];
        next = 1 - next;
        QTest::mouseClick(step.key, Qt::LeftButton);
        // Delivers the display's repaint, so the time runs until the new text is drawn.
        QCoreApplication::processEvents();
        allShown = allShown && display->text() == step.shown;
    }
    QVERIFY(allShown);
}

ORVIK_TEST_MAIN(ClickToDisplay)
#include "click-to-display.moc"
