// The family the window asks for in place of a face must be the one Qt's font database would have
// drawn the face with: asked for by that name, every key looks as it did.
#include "InstalledFamily.h"
#include "ProgramTestMain.h"

#include <QFont>
#include <QFontInfo>
#include <QObject>
#include <QTest>

using namespace orvik;

class InstalledFamilyTest : public QObject {
    Q_OBJECT

private slots:
    void drawsAsTheFaceWould_data();
    void drawsAsTheFaceWould();
};

void InstalledFamilyTest::drawsAsTheFaceWould_data() {
    QTest::addColumn<QString>("face");
    QTest::addColumn<bool>("bold");
    // The window's faces, which free desktops stand in for; installed families, under their own
    // name and in another case; a face no configuration knows.
    for (const char* face : {"Arial", "Times New Roman", "Courier New", "Liberation Sans",
                             "DejaVu Sans", "dejavu serif", "No Such Face"}) {
        QTest::newRow(face) << QString::fromLatin1(face) << false;
        QTest::addRow("%s bold", face) << QString::fromLatin1(face) << true;
    }
}

void InstalledFamilyTest::drawsAsTheFaceWould() {
    QFETCH(QString, face);
    QFETCH(bool, bold);
    QFont asked(face);
    asked.setBold(bold);
    QFont named(installedFamily(face.toStdString()));
    named.setBold(bold);
    const QFontInfo drawn(asked);
    const QFontInfo standIn(named);
    QCOMPARE(standIn.family(), drawn.family());
    QCOMPARE(standIn.styleName(), drawn.styleName());
    QCOMPARE(standIn.bold(), drawn.bold());
}

ORVIK_TEST_MAIN(InstalledFamilyTest)
#include "InstalledFamilyTest.moc"
