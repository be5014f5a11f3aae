#pragma once

#include <QImage>
#include <QString>

#include <cstdint>

// How the benchmark's TIFF files are written by the system's TIFF library: a compression, a
// predictor, the strips' height or the tiles' side, and whether each sample has a plane.
struct TiffCoding {
    std::uint16_t compression = 1;
    std::uint16_t predictor = 1;
    int rowsPerStrip = 16;
    int tileSide = 0; // tiles of this side (a multiple of 16) instead of strips
    bool planar = false;
    bool lossless = false; // WebP only
};

// Writes `image` (RGB32, ARGB32 or RGBA64) as a TIFF file of one page, 8 or 16 bits a sample
// with or without alpha as the image is; false when the library cannot, such as for a
// compression it does not write.
bool writeTiff(const QString& path, const QImage& image, const TiffCoding& coding);

// Rewrites the Compression tag of the file's first directory, so that a file can claim a
// compression the library does not write.
bool setTiffCompression(const QString& path, std::uint16_t compression);
