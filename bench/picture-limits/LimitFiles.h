#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

// Writers of the files that Qt cannot write itself, for the benchmark of the limits.

// A GIF of `image`'s pixels in a 3-3-2 palette, its LZW data a literal code for each pixel (a
// clear code every 254), the most codes a GIF of this size can hold.
bool writeLiteralGif(const QString& path, const QImage& image);

// An 8-bit BMP of `image`'s pixels in a 3-3-2 palette.
bool writePaletteBmp(const QString& path, const QImage& image);

// A PNG of `image` (RGB32, ARGB32 or RGBA64: 8-bit colour, with alpha, 16-bit with alpha),
// interlaced (Adam7) when asked, by the system's PNG library, since Qt's writer never interlaces.
bool writePng(const QString& path, const QImage& image, bool interlaced);
QByteArray pngBytes(const QImage& image, bool interlaced);

// An icon file whose one image is `png`, a PNG file's bytes.
bool writePngIcon(const QString& path, const QByteArray& png, int bitsPerPixel);

// One scan of a JPEG's scan script: its components, its band of coefficients (Ss to Se) and
// its bits of successive approximation (Ah, Al).
struct JpegScan {
    std::vector<int> components;
    int ss = 0;
    int se = 63;
    int ah = 0;
    int al = 0;
};

// A JPEG of `image` (grey or colour, 4:4:4 or 4:2:0 as `fullColour` says) written by the
// system's JPEG library with these scans, as many as it takes (cjpeg's scripts stop at 100).
bool writeJpegScans(const QString& path, const QImage& image, int quality, bool fullColour,
                    bool arithmetic, const std::vector<JpegScan>& scans);
