#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// Writers of the files that Qt cannot write itself, for the benchmark of the limits.

// A GIF of `image`'s pixels in a 3-3-2 palette, its LZW data a literal code for each pixel (a
// clear code every 254), the most codes a GIF of this size can hold.
bool writeLiteralGif(const QString& path, const QImage& image);

// An 8-bit BMP of `image`'s pixels in a 3-3-2 palette.
bool writePaletteBmp(const QString& path, const QImage& image);

// An icon file whose one image is `png`, a PNG file's bytes.
bool writePngIcon(const QString& path, const QByteArray& png, int bitsPerPixel);

// A JPEG written by cjpeg from `image` (grey or colour) with `options` and, when `scans` is
// not empty, the scan script it holds.
bool writeJpegWithCjpeg(const QString& path, const QImage& image, const QStringList& options,
                        const QString& scans = {});
