#include "Artwork.h"

#include <QImageReader>

#include <array>

namespace orvik {

namespace {

// The 32-pixel icon enlarged pixel for pixel, for screens that draw it larger.
constexpr std::array kIconSizes{32, 64, 128, 256};

// Our own files are of a known format: naming it, and not letting the reader guess, spares
// waking every image plugin Qt has to ask each whether it reads the file.
QImage readKnownFormat(const QString& fileName, const char* format, QSize size) {
    QImageReader reader(fileName, format);
    reader.setAutoDetectImageFormat(false);
    if (size.isValid()) {
        reader.setScaledSize(size);
    }
    return reader.read();
}

} // namespace

QIcon applicationIcon() {
    QIcon icon;
    for (int size : kIconSizes) {
        icon.addPixmap(QPixmap::fromImage(
            readKnownFormat(QStringLiteral(":/orvik/orvik-%1.png").arg(size), "png", {})));
    }
    return icon;
}

QString builtInPictureFile() { return QStringLiteral(":/orvik/builtin-picture.jpg"); }

QImage builtInPicture(QSize size) { return readKnownFormat(builtInPictureFile(), "jpeg", size); }

} // namespace orvik
