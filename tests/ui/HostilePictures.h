// Hostile and unusual picture files, made in a moment however large they claim to be: headers
// crafted by hand, image data of zeros, sparse files.
#pragma once

#include <QByteArray>
#include <QImage>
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

// A TIFF of one page as its tags describe it, little-endian, in strips of `rowsPerStrip` rows.
// Its samples count up across each row; an alpha sample is 0 across the left half and full
// across the right. With Deflate, every strip is the same rows of zeros stored once, so that a
// picture of millions of rows takes a few hundred kilobytes.
struct TiffRecipe {
    int width = 64;
    int height = 48;
    int bitsPerSample = 8;
    int samples = 1;      // with the alpha sample, if any
    int sampleFormat = 1; // 1 unsigned, 2 signed, 3 floating point
    int photometric = 1;  // 1 black is zero, 2 RGB
    bool alpha = false;   // the last sample is unassociated alpha
    bool deflate = false;
    int rowsPerStrip = 16;
};
QByteArray tiffOf(const TiffRecipe& recipe);

// A TIFF of one page in tiles, written by the TIFF library itself. Its samples count up across
// each row; an alpha sample is 0 across the left half and full across the right.
struct TiledTiffRecipe {
    int width = 64;
    int height = 48;
    int tileSide = 16;
    int bitsPerSample = 8;
    int samples = 3;     // with the alpha sample, if any
    int photometric = 2; // 1 black is zero, 2 RGB, 3 palette
    bool alpha = false;  // the last sample is unassociated alpha
    bool planes = false; // each sample in a plane of its own
    quint16 compression = 1;
    quint16 orientation = 1; // 6: stored turned a quarter anticlockwise
};
QByteArray tiledTiff(const TiledTiffRecipe& recipe);

// A 32-bit BMP with bit fields in an info header of `headerBytes` (CraftedBmp.h).
QByteArray bitFieldsBmp(int width, int height, quint32 headerBytes);

// An animated WebP of two frames of 16 × 16 pixels on a canvas of width × height.
QByteArray animatedWebP(int width, int height);

// Files whose data stops short of their picture while the rest of the file is whole, from the
// small encoders of tests/picture (CraftedGif.h, CraftedBmp.h, CraftedJpeg.h), and whole ones.
// A GIF of 8-bit noise whose LZW codes end, end code and all, after `codedPixels` pixels.
QByteArray gifCodingPart(int width, int height, qint64 codedPixels);
// An interlaced GIF of 8-bit noise whose encoder defers the clear when its table is full.
QByteArray interlacedGifDeferringClear(int width, int height);
// An RLE8 BMP with a size field of 0 whose data stops after `rows` of its rows.
QByteArray rleBmpOfRows(int width, int height, int rows);
// A JPEG in a scan a component, with the first scan alone and an end marker.
QByteArray jpegOfFirstComponentOnly(int width, int height);
// A progressive JPEG by Qt's writer, cut after `scans` scans and ended with an end marker.
QByteArray progressiveJpegOfScans(const QImage& picture, int scans);

// JPEGs from the crafted-header writer (tests/picture/CraftedJpeg.h).
QByteArray baselineJpeg(int width, int height);
QByteArray progressiveJpeg(int width, int height);
// A progressive JPEG of `scans` scans that hold no image data.
QByteArray jpegOfEmptyScans(int width, int height, int scans);
QByteArray arithmeticJpegHeader(int width, int height);
// A baseline JPEG whose scan holds only `dataBytes` of the data its size needs.
QByteArray starvedJpeg(int width, int height, qsizetype dataBytes);

} // namespace orvik::test
