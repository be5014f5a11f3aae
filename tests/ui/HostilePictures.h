// Hostile and unusual picture files, made in a moment however large they claim to be: headers
// crafted by hand, image data of zeros, sparse files.
#pragma once

#include <QByteArray>
#include <QString>

namespace orvik::test {

// An MNG of a few dozen bytes that loops for ever over nothing.
QByteArray endlessMng();
// An SVG drawing whose image elements are `images`, and a comment that pads it to `bytes`.
QByteArray svgDrawing(const QStringList& images, qsizetype bytes = 0);
// `bytes` in a gzip stream, as a .svgz file holds its drawing.
QByteArray gzip(const QByteArray& bytes);
// A GIF of width × height pixels of one colour, with real LZW data.
QByteArray gifOfOneColour(int width, int height);
// A GIF whose screen is width × height and that holds no frame at all.
QByteArray gifWithoutFrame(int width, int height);
// A PNG of width × height pixels of 8-bit colour, all black.
QByteArray blackPng(int width, int height);
// An icon whose directory entry says 256 × 256 and whose image is `png`.
QByteArray iconHolding(const QByteArray& png);
// A lossless WebP of width × height pixels of one colour, in a few dozen bytes.
QByteArray webpOfOneColour(int width, int height);
// A grey TIFF of width × height pixels in one uncompressed strip whose Compression tag says
// `compression`.
QByteArray greyTiff(int width, int height, quint16 compression);

// JPEGs from the crafted-header writer (tests/picture/CraftedJpeg.h).
QByteArray baselineJpeg(int width, int height);
QByteArray progressiveJpeg(int width, int height);
// A progressive JPEG of `scans` scans that hold no image data.
QByteArray jpegOfEmptyScans(int width, int height, int scans);
QByteArray arithmeticJpegHeader(int width, int height);
// A baseline JPEG whose scan holds only `dataBytes` of the data its size needs.
QByteArray starvedJpeg(int width, int height, qsizetype dataBytes);

} // namespace orvik::test
