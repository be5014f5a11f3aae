#include "PictureLoads.h"

#include "PictureLoader.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QtEndian>

namespace orvik::test {

Warning loadByKeys(Form1& window, Form1::FileNameAsker asker) {
    window.setFileNameAsker(std::move(asker));
    QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
    return awaitLoad(window);
}

Warning awaitLoad(Form1& window) {
    const PictureLoader* loader = window.pictureLoader();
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

QByteArray bigEndian(quint32 value) {
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

quint32 crc32(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFF;
    for (char byte : bytes) {
        crc ^= static_cast<quint8>(byte);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
        }
    }
    return ~crc;
}

QByteArray pngChunk(const QByteArray& type, const QByteArray& data) {
    return bigEndian(data.size()) + type + data + bigEndian(crc32(type + data));
}

QByteArray pngClaiming(quint32 width, quint32 height, int depth, int colourType) {
    const QByteArray header =
        bigEndian(width) + bigEndian(height) + char(depth) + char(colourType) + QByteArray(3, '\0');
    const QByteArray emptyDeflate("\x78\x9c\x03\x00\x00\x00\x00\x01", 8);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
           pngChunk("IDAT", emptyDeflate) + pngChunk("IEND", {});
}

} // namespace orvik::test
