/*
 * Presses a window's keys from a written sequence: the words are split into captions, the key
 * table turns a caption into a control name, and the window's child button of that name gets a
 * left click.
 */
#include "KeyClicks.h"
#include "KeyTable.h"
#include "KeyWords.h"
#include "QtConversions.h"

#include <QPushButton>
#include <QTest>

namespace orvik::test {

QPushButton* keyCaptioned(const QWidget& window, const QString& caption) {
    const KeyInfo* key = keyByCaption(caption.toStdString());
    return key == nullptr ? nullptr : window.findChild<QPushButton*>(qtText(key->control));
}

void clickKeys(const QWidget& window, const QString& sequence) {
    for (const std::string& word : splitKeys(sequence.toStdString())) {
        const QString caption = qtText(word);
        QPushButton* key = keyCaptioned(window, caption);
        // A failed QVERIFY2 returns from this function, so mouseClick gets no null button. A
        // caption in the table whose button the window lacks fails here too.
        QVERIFY2(key != nullptr, qPrintable("no key captioned " + caption));
        QTest::mouseClick(key, Qt::LeftButton);
    }
}

} // namespace orvik::test
