#include "PictureBudget.h"

#include <QCoreApplication>
#include <QPixelFormat>

#include <algorithm>

namespace orvik {

namespace {

constexpr qint64 kMiB = 1024 * 1024;

// A JPEG decoded at a reduced size still has all its data read, but holds only an eighth of it
// in each direction: the time, about 4 ms for each million pixels, is what limits it.
constexpr qint64 kReducedJpegPixels = 160'000'000;
// Reading the compressed data takes about 15 ms for each MiB, whatever the picture's size.
constexpr qint64 kJpegFileBytes = 64 * kMiB;
// A JPEG in several passes keeps two bytes for every colour sample until the last pass.
constexpr qint64 kMultiScanJpegBytes = 128'000'000;
constexpr double kBytesPerCoefficient = 2;
// Other formats decode every pixel at full size before it is scaled down.
constexpr qint64 kFullDecodeBytes = 128'000'000;
constexpr int kMinBytesPerPixel = 4;

QString tr(const char* text) { return QCoreApplication::translate("orvik::PictureBudget", text); }

QString millions(qint64 pixels) {
    return QString::number(std::max<qint64>(1, (pixels + 500'000) / 1'000'000));
}

QString formatName(const QByteArray& format) {
    return isJpegFormat(format) ? QStringLiteral("JPEG") : QString::fromLatin1(format.toUpper());
}

// "The picture is 100000 × 100000 pixels, about 10000 million pixels", and what may be opened.
QString pictureIsTooLarge(const PictureHeader& header, qint64 pixels, const QString& limit) {
    return tr("The picture is %1 × %2 pixels, about %3 million pixels; %4")
        .arg(header.size.width())
        .arg(header.size.height())
        .arg(millions(pixels), limit);
}

int bytesPerPixel(QImage::Format format) {
    if (format == QImage::Format_Invalid) {
        return kMinBytesPerPixel;
    }
    // Scaling a picture of fewer bits per pixel works on a 32-bit copy of it.
    const int bits = static_cast<int>(QImage::toPixelFormat(format).bitsPerPixel());
    return std::max(kMinBytesPerPixel, bits / 8);
}

QString jpegReason(const PictureHeader& header, qint64 pixels) {
    if (header.fileBytes > kJpegFileBytes) {
        return tr("The file is %1 MB; Orvik opens JPEG files of up to %2 MB.")
            .arg((header.fileBytes + kMiB / 2) / kMiB)
            .arg(kJpegFileBytes / kMiB);
    }
    // Markers that cannot be read are taken at their worst: several passes, full colour.
    const JpegLayout layout = header.jpegLayout.value_or(JpegLayout{0, 0, true, 3});
    if (layout.multiScan) {
        const auto limit = static_cast<qint64>(double(kMultiScanJpegBytes) /
                                               (kBytesPerCoefficient * layout.samplesPerPixel));
        if (pixels <= limit) {
            return {};
        }
        return pictureIsTooLarge(header, pixels,
                                 tr("it is stored in several passes (a progressive JPEG), and "
                                    "Orvik opens such pictures of up to %1 million pixels.")
                                     .arg(millions(limit)));
    }
    if (pixels <= kReducedJpegPixels) {
        return {};
    }
    return pictureIsTooLarge(header, pixels,
                             tr("Orvik opens JPEG pictures of up to %1 million pixels.")
                                 .arg(millions(kReducedJpegPixels)));
}

} // namespace

bool isJpegFormat(const QByteArray& format) { return format == "jpeg" || format == "jpg"; }

QString oversizeReason(const PictureHeader& header) {
    if (!header.size.isValid()) {
        return {};
    }
    const qint64 pixels = qint64(header.size.width()) * header.size.height();
    if (isJpegFormat(header.format)) {
        return jpegReason(header, pixels);
    }
    const qint64 limit = kFullDecodeBytes / bytesPerPixel(header.pixelFormat);
    if (pixels <= limit) {
        return {};
    }
    return pictureIsTooLarge(header, pixels,
                             tr("Orvik opens %1 pictures of up to %2 million pixels.")
                                 .arg(formatName(header.format), millions(limit)));
}

} // namespace orvik
