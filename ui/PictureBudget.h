#pragma once

#include "JpegLayout.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace orvik {

// What a picture file's header says, before any of its image data is decoded.
struct PictureHeader {
    QByteArray format;                    // as Qt's image plugins name it: "jpeg", "png", ...
    QSize size;                           // invalid when the header gives none
    QImage::Format pixelFormat;           // Format_Invalid when the header does not tell
    std::optional<JpegLayout> jpegLayout; // JPEG files only, when their markers could be read
    qint64 fileBytes = 0;
};

// The memory that decoding a picture without a size in its header may take, in MiB.
inline constexpr int kUnsizedDecodeLimitMiB = 128;

// Why loading this picture would take too long or too much memory, in plain words for the user;
// empty when it may be loaded.
QString oversizeReason(const PictureHeader& header);

bool isJpegFormat(const QByteArray& format);

} // namespace orvik
