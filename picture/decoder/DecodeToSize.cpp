#include "DecodeToSize.h"

#include "BmpHeaderVersions.h"
#include "ContentKind.h"
#include "DecodeWarnings.h"
#include "FileStructure.h"
#include "PictureBudget.h"
#include "RgbaTiff.h"
#include "TallPng.h"
#include "WatchedBytes.h"

#include <QBuffer>
#include <QImageReader>

namespace orvik {

using namespace checks;

namespace {

DecodedPicture withOutcome(LoadReport report, Outcome outcome) {
    report.outcome = outcome;
    return {report, {}};
}

int bytesPerPixel(QImage::Format format) {
    return std::max(1, static_cast<int>(QImage::toPixelFormat(format).bitsPerPixel()) / 8);
}

// The format Qt's smooth scaling converts a picture to before it scales it, or the picture's
// own when it scales it as it is.
QImage::Format scalingFormat(QImage::Format decoded) {
    switch (decoded) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64_Premultiplied:
    case QImage::Format_RGBX32FPx4:
    case QImage::Format_RGBA32FPx4_Premultiplied:
        return decoded;
    case QImage::Format_RGBA64:
    case QImage::Format_Grayscale16:
        return QImage::Format_RGBA64_Premultiplied;
    case QImage::Format_RGBX16FPx4:
        return QImage::Format_RGBX32FPx4;
    case QImage::Format_RGBA16FPx4:
    case QImage::Format_RGBA16FPx4_Premultiplied:
    case QImage::Format_RGBA32FPx4:
        return QImage::Format_RGBA32FPx4_Premultiplied;
    default:
        return QImage::toPixelFormat(decoded).alphaUsage() == QPixelFormat::UsesAlpha
                   ? QImage::Format_ARGB32_Premultiplied
                   : QImage::Format_RGB32;
    }
}

bool isDeepColour(QImage::Format format) {
    return QImage::toPixelFormat(format).bitsPerPixel() > 32 ||
           format == QImage::Format_Grayscale16;
}

// What a reader keeps besides the image it returns, per pixel, as measured at 16 and 32 million
// pixels: PNG's reader a converted copy of 16-bit colour, TIFF's its strip buffers.
int readerCopyBytesPerPixel(PictureFormat format, QImage::Format decoded) {
    if (format == PictureFormat::Png && isDeepColour(decoded)) {
        return 8;
    }
    return format == PictureFormat::Tiff ? 1 : 0;
}

// The decoded picture, the reader's copy of it and the copy scaling makes of it.
int peakBytesPerPixel(PictureFormat format, QImage::Format decoded) {
    const QImage::Format scaled = scalingFormat(decoded);
    return bytesPerPixel(decoded) + readerCopyBytesPerPixel(format, decoded) +
           (scaled == decoded ? 0 : bytesPerPixel(scaled));
}

// What the decoder's own readings of the kinds Qt's readers leave out need to know of the file.
struct OwnReadings {
    RgbaTiff rgbaTiff = RgbaTiff::None; // a TIFF's
    std::optional<TallPng> tallPng;     // a PNG's that Qt's reader does not read
};

OwnReadings ownReadings(PictureFormat format, std::span<const std::uint8_t> bytes) {
    OwnReadings own;
    if (format == PictureFormat::Tiff) {
        own.rgbaTiff = rgbaTiffKind(bytes);
    } else if (format == PictureFormat::Png) {
        own.tallPng = readTallPngHeader(bytes);
    }
    return own;
}

PictureHeader headerOf(PictureFormat format, const FileStructure& structure, const OwnReadings& own,
                       const QImageReader& reader) {
    PictureHeader header;
    header.format = format;
    header.width = reader.size().width();
    header.height = reader.size().height();
    if (structure.canvas) {
        header.width = structure.canvas->width;
        header.height = structure.canvas->height;
    }
    QImage::Format pixels = reader.imageFormat();
    if (own.tallPng) {
        header.width = own.tallPng->width;
        header.height = own.tallPng->height;
        pixels = own.tallPng->alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    }
    if (structure.icon) {
        header.width = structure.icon->width;
        header.height = structure.icon->height;
        if (structure.icon->png && structure.icon->bitsPerChannel > 8) {
            pixels = QImage::Format_RGBA64;
        }
    }
    // The GIF and WebP readers do not say before they read; both return 32-bit pixels.
    if (pixels == QImage::Format_Invalid) {
        pixels = QImage::Format_ARGB32;
    }
    if (own.rgbaTiff != RgbaTiff::None) {
        pixels = QImage::Format_ARGB32_Premultiplied;
    }
    // An icon's PNG is read by PNG's reader, with its copies.
    const bool iconPng = structure.icon && structure.icon->png;
    header.peakBytesPerPixel = peakBytesPerPixel(iconPng ? PictureFormat::Png : format, pixels);
    // readRgbaTiff() turns a page on its side in a copy.
    if (own.rgbaTiff != RgbaTiff::None &&
        reader.transformation().testFlag(QImageIOHandler::TransformationRotate90)) {
        header.peakBytesPerPixel += bytesPerPixel(pixels);
    }
    header.deepColour = isDeepColour(pixels);
    header.jpeg = structure.jpeg;
    header.tiff = structure.tiff;
    header.png = structure.icon ? structure.icon->pngHeader : structure.png;
    return header;
}

QImage readScaled(QImageReader& reader, QSize size) {
    // The scaled size applies to the picture as stored, before its orientation turns it.
    if (reader.transformation().testFlag(QImageIOHandler::TransformationRotate90)) {
        size.transpose();
    }
    reader.setScaledSize(size);
    return reader.read();
}

// The 32-bit pixels the window paints.
QImage finished(const QImage& picture) {
    return picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                             : QImage::Format_RGB32);
}

} // namespace

void loadPictureReaders() {
    QBuffer nothing;
    nothing.open(QIODevice::ReadOnly);
    for (const PictureFormatInfo& info : pictureFormats()) {
        QImageReader reader(&nothing, info.readerKey);
        reader.setAutoDetectImageFormat(false);
        reader.canRead();
    }
}

DecodedPicture decodeToSize(std::span<const std::uint8_t> bytes, QSize size,
                            std::int64_t memoryAvailable) {
    LoadReport report;
    const ContentKind content = contentKind(bytes);
    if (!content.format) {
        report.refused = content.refused;
        return withOutcome(report, content.refused == RefusedKind::Unknown ? Outcome::NotAPicture
                                                                           : Outcome::Refused);
    }
    report.hasFormat = true;
    report.format = *content.format;
    // Read in the header Qt's reader takes; a copy of the file at most, which the memory limit
    // leaves room for.
    std::optional<std::vector<std::uint8_t>> rewritten;
    if (report.format == PictureFormat::Bmp && (rewritten = withVersion4Header(bytes))) {
        bytes = *rewritten;
    }

    const FileStructure structure = readStructure(report.format, bytes);
    if (!structure.verdict.whole()) {
        report.damage = structure.verdict.reason;
        return withOutcome(report, Outcome::Damaged);
    }
    const OwnReadings own = ownReadings(report.format, bytes);
    // From the reader's first look at the file: the JPEG library prints its first warning
    // alone, which may come from the headers.
    const DecodeWarnings warnings;
    WatchedBytes device(bytes);
    device.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    QImageReader reader(&device, formatInfo(report.format).readerKey);
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);
    if (structure.icon && !reader.jumpToImage(structure.icon->index)) {
        return withOutcome(report, Outcome::Damaged);
    }
    // A reader that cannot tell the size of a file that states it is judged by the budget
    // first: it may have refused a canvas too large for it.
    const bool sized = reader.size().isValid() || own.tallPng;
    if (!sized && !structure.canvas) {
        return withOutcome(report, Outcome::Damaged);
    }
    PictureHeader header = headerOf(report.format, structure, own, reader);
    header.memoryAvailable = memoryAvailable;
    if (LoadReport verdict = judgeBudget(header); verdict.outcome != Outcome::Decoded) {
        return {verdict, {}};
    }
    if (!sized) {
        return withOutcome(report, Outcome::Damaged);
    }
    report.width = static_cast<std::int32_t>(header.width);
    report.height = static_cast<std::int32_t>(header.height);

    QImageReader::setAllocationLimit(static_cast<int>(budget::kDecodeBytes / (1024 * 1024)));
    QImage picture;
    if (own.rgbaTiff != RgbaTiff::None || own.tallPng) {
        picture = (own.tallPng ? readTallPng(bytes) : readRgbaTiff(bytes))
                      .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else {
        picture = readScaled(reader, size);
    }
    const auto outOfMemory = [&] {
        report.limit = budget::kDecodeBytes;
        return withOutcome(report, Outcome::OutOfMemory);
    };
    if (warnings.sawMemoryShortage()) {
        return outOfMemory();
    }
    // A reader that stops short returns no picture, or fewer lines than asked for (every reader
    // returns the scaled size, turned as the orientation tag says), or says so in a message;
    // other readers than JPEG's read to the end of a whole file too.
    const bool jpegRanOut = report.format == PictureFormat::Jpeg && device.readPastEnd();
    if (picture.isNull() || picture.size() != size || warnings.sawDamage() || jpegRanOut) {
        return withOutcome(report, Outcome::Damaged);
    }
    picture = finished(picture);
    if (picture.isNull()) {
        return outOfMemory();
    }
    report.outcome = Outcome::Decoded;
    return {report, std::move(picture)};
}

} // namespace orvik
