/*
 * Decodes one image file through a QImageReader that lives for one call.
 */
#include "KnownFormatImage.h"

#include <QImageReader>

namespace orvik {

QImage readKnownFormat(const QString& fileName, const char* format, QSize size) {
    QImageReader reader(fileName, format);
    reader.setAutoDetectImageFormat(false);
    if (size.isValid()) {
        reader.setScaledSize(size);
    }
    // Gives a null image when the file cannot be opened or decoded.
    return reader.read();
}

} // namespace orvik
