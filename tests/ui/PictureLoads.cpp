/*
 * Drives the window's load by a key press, waits for the loader to finish and reads the message
 * box left open, if there is one. The result is a Warning whose fields keep their defaults when no
 * box is found, and the box is closed so that later keys reach the window.
 */
#include "PictureLoads.h"

#include "PictureLoader.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTest>

namespace orvik::test {

Warning loadByKeys(Form1& window, Form1::FileNameAsker asker) {
    window.setFileNameAsker(std::move(asker));
    QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
    return awaitLoad(window);
}

Warning awaitLoad(Form1& window) {
    const PictureLoader* loader = window.pictureLoader();
    // The wait runs the event loop, so the load can go on meanwhile; with a deadline of 1000 ms it
    // gives up after 2000 ms.
    const bool ended = QTest::qWaitFor([loader] { return !loader->isLoading(); },
                                       int(loader->limits().deadline.count()) + kSlackMs);
    Warning warning;
    if (!ended) {
        warning.reason = QStringLiteral("the load did not end");
        return warning;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        warning.shown = true;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            warning.icon = box->icon();
            warning.text = box->text();
            warning.reason = box->informativeText();
            warning.textFormat = box->textFormat();
            if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
                warning.labelFont = label->font();
                warning.labelWidth = label->width();
            }
        }
        modal->close();
    }
    return warning;
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace orvik::test
