// Qt's own texts in the user's language, and the program's own windows untouched by it. ctest runs
// the German cases under LC_ALL=de_DE.UTF-8 and the right-to-left ones under LC_ALL=ar_EG.UTF-8;
// each case first checks that it runs in its language.
#include "ControlTable.h"
#include "Form1.h"
#include "ProgramTestMain.h"
#include "QtConversions.h"
#include "UserLanguage.h"
#include "frmAbout.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace orvik;

namespace {

QStringList buttonTexts(QDialogButtonBox* box) {
    QStringList texts;
    for (QAbstractButton* button : box->buttons()) {
        texts.append(button->text());
    }
    texts.sort();
    return texts;
}

QStringList actionTexts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            // Without the shortcut that follows a tab.
            texts.append(action->text().section(u'\t', 0, 0));
        }
    }
    return texts;
}

// The window as it is drawn, menu bar and all.
QImage shown(QWidget* window) {
    window->show();
    if (!QTest::qWaitForWindowActive(window)) {
        return {};
    }
    return window->grab().toImage();
}

} // namespace

class LanguageTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    // Under de_DE.
    void openDialogSpeaksGerman();
    void displayMenuSpeaksGerman();

    // Under ar_EG.
    void captionsStayAsTheyAre();
    void windowsAreDrawnLeftToRight();

private:
    void requireLanguage(QLocale::Language language);
};

void LanguageTest::initTestCase() {
    // The display's separator follows the locale; these cases compare texts written with ".".
    QLocale::setDefault(QLocale::c());
}

void LanguageTest::requireLanguage(QLocale::Language language) {
    QVERIFY2(QLocale::system().language() == language,
             qPrintable("runs under LC_ALL=" + QLocale(language).name() + ".UTF-8, not under " +
                        QLocale::system().name()));
}

void LanguageTest::openDialogSpeaksGerman() {
    requireLanguage(QLocale::German);
    Form1 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QStringList buttons;
    QString lookIn;
    QTimer::singleShot(0, &window, [&] {
        auto* dialog = window.findChild<QFileDialog*>(QStringLiteral("CommonDialog1"));
        if (dialog == nullptr || !QTest::qWaitForWindowExposed(dialog)) {
            return;
        }
        buttons = buttonTexts(dialog->findChild<QDialogButtonBox*>());
        lookIn = dialog->labelText(QFileDialog::LookIn);
        dialog->reject();
    });
    window.findChild<QAction*>(QStringLiteral("mnuLoad"))->trigger();

    QCOMPARE(buttons, QStringList({QStringLiteral("&Öffnen"), QStringLiteral("Abbrechen")}));
    QCOMPARE(lookIn, QStringLiteral("Suchen in:"));
}

void LanguageTest::displayMenuSpeaksGerman() {
    requireLanguage(QLocale::German);
    Form1 window;
    auto* display = window.findChild<QLineEdit*>(QStringLiteral("Text1"));
    std::unique_ptr<QMenu> menu(display->createStandardContextMenu());
    const QStringList texts = actionTexts(menu.get());
    QVERIFY2(texts.contains(QStringLiteral("&Kopieren")), qPrintable(texts.join(u'|')));
    QVERIFY2(texts.contains(QStringLiteral("Alles auswählen")), qPrintable(texts.join(u'|')));
    // The program's own texts stay as they are.
    QCOMPARE(window.windowTitle(), QStringLiteral("Calculator"));
    QCOMPARE(window.menuBar()->actions().front()->text(), QStringLiteral("&File"));
}

void LanguageTest::captionsStayAsTheyAre() {
    requireLanguage(QLocale::Arabic);
    // Qt's catalogue for the language turns the application right to left.
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
    Form1 window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Calculator"));
    for (const ControlInfo& row : controlTable()) {
        if (auto* key = window.findChild<QPushButton*>(qtText(row.name)); key != nullptr) {
            QCOMPARE(key->text(), qtText(row.caption));
        }
    }
    QStringList menus;
    for (const QMenu* menu : window.menuBar()->findChildren<QMenu*>()) {
        menus.append(menu->title() + u' ' + actionTexts(menu).join(u' '));
        QCOMPARE(menu->layoutDirection(), Qt::LeftToRight);
    }
    QCOMPARE(menus, QStringList({QStringLiteral("&File E&xit"), QStringLiteral("&Picture &Load"),
                                 QStringLiteral("&Help &About")}));
}

// Each window is drawn exactly as under a left-to-right language: nothing mirrored, no caption
// turned round.
void LanguageTest::windowsAreDrawnLeftToRight() {
    requireLanguage(QLocale::Arabic);
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
    const auto drawAll = [] {
        QList<QImage> images;
        Form1 window;
        images.append(shown(&window));
        window.findChild<QAction*>(QStringLiteral("mnuAbout"))->trigger();
        images.append(shown(window.findChild<frmAbout*>()));
        return images;
    };
    const QList<QImage> rightToLeft = drawAll();
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    const QList<QImage> leftToRight = drawAll();
    QGuiApplication::setLayoutDirection(Qt::LayoutDirectionAuto);

    QCOMPARE(rightToLeft.size(), 2);
    for (qsizetype i = 0; i < rightToLeft.size(); ++i) {
        QVERIFY(!rightToLeft[i].isNull());
        QVERIFY2(rightToLeft[i] == leftToRight[i], i == 0 ? "the main window" : "the About dialog");
    }
}

ORVIK_TEST_MAIN(LanguageTest)
#include "LanguageTest.moc"
