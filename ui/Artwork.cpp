#include "Artwork.h"

#include "BakedPicture.h"
#include "KnownFormatImage.h"

#include <array>

namespace orvik {

namespace {

// The 32-pixel icon enlarged pixel for pixel, for screens that draw it larger.
constexpr std::array kIconSizes{32, 64, 128, 256};

} // namespace

QIcon applicationIcon() {
    QIcon icon;
    for (int size : kIconSizes) {
        icon.addPixmap(QPixmap::fromImage(
            readKnownFormat(QStringLiteral(":/orvik/orvik-%1.png").arg(size), "png")));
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
