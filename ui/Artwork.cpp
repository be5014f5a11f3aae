#include "Artwork.h"

#include "BakedPicture.h"
#include "KnownFormatImage.h"

#include <QDir>

namespace orvik {

QIcon applicationIcon() {
    // Each size is drawn for its size; Qt shrinks one only for a size between two of them.
    QIcon icon;
    const QDir sizes(QStringLiteral(":/orvik/icons"));
    for (const QString& name : sizes.entryList(QDir::Files)) {
        icon.addPixmap(QPixmap::fromImage(readKnownFormat(sizes.filePath(name), "png")));
    }
    return icon;
}

QString builtInPictureFile() { return QStringLiteral(":/orvik/builtin-picture.jpg"); }

QImage builtInPicture(QSize size) {
    // The size the panel has on an ordinary screen was decoded at build time, by the same decoder,
    // so the window's first frame neither loads the JPEG plugin nor waits for it.
    if (size == kBakedBuiltInPicture.size()) {
        return kBakedBuiltInPicture.image();
    }
    return decodeBuiltInPicture(size);
}

QImage decodeBuiltInPicture(QSize size) {
    return readKnownFormat(builtInPictureFile(), "jpeg", size);
}

} // namespace orvik
