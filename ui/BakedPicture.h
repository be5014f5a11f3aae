#pragma once

#include <QImage>
#include <QSize>

namespace orvik {

// Pixels decoded when the program was built (tools/bake-picture), shown as they are.
struct BakedPicture {
    int width;
    int height;
    int bytesPerLine;
    QImage::Format format;
    const uchar* pixels;

    QSize size() const { return {width, height}; }
    // The pixels as an image that reads them where they are, without a copy.
    QImage image() const { return QImage(pixels, width, height, bytesPerLine, format); }
};

// The built-in picture at the picture panel's size on a screen of ordinary pixel density.
extern const BakedPicture kBakedBuiltInPicture;

} // namespace orvik
