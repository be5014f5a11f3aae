/*
 * Encodes a QImage as a one-page TIFF through libtiff, and can overwrite the compression number of
 * a finished file. The writer sets the tags first, then sends the pixels plane by plane, as tiles
 * or as rows that the library gathers into strips. A single buffer is refilled for each tile or
 * row. The patching routine works on the raw bytes without libtiff and changes just the tag's
 * value, so the pixel data stays in its old coding.
 */
#include "TiffWriter.h"

#include "TiffDirectory.h"

#include <QFile>

#include <QRect>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include <tiffio.h>

namespace {

// The samples of pixel `x` of row `y`: R, G, B (and A).
std::array<std::uint16_t, 4> samplesOf(const QImage& image, int x, int y, bool deep) {
    if (deep) {
        const QRgba64 in = reinterpret_cast<const QRgba64*>(image.constScanLine(y))[x];
        return {in.red(), in.green(), in.blue(), in.alpha()};
    }
    // Reads four bytes a pixel, so an image that is not deep must be in a 32-bit format such as
    // RGB32 or ARGB32.
    const QRgb in = reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
    return {std::uint16_t(qRed(in)), std::uint16_t(qGreen(in)), std::uint16_t(qBlue(in)),
            std::uint16_t(qAlpha(in))};
}

// The pixels from (x, y), `width` × `height` of them (clipped to the image, the rest zero), as
// TIFF stores them: every sample of a pixel together, or only sample `plane` when `plane` >= 0.
void pack(const QImage& image, QRect area, int samples, int plane, bool deep,
          std::vector<std::uint8_t>& out) {
    const int stored = plane >= 0 ? 1 : samples;
    const std::size_t sampleBytes = deep ? 2 : 1;
    // Zeroing the whole buffer each time keeps a tile that overhangs the image from carrying the
    // previous tile's pixels in its padding.
    out.assign(std::size_t(area.width()) * area.height() * stored * sampleBytes, 0);
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const auto pixel = samplesOf(image, x, y, deep);
            // Counts samples, not bytes: pixel (18, 1) in a 16-wide tile at (16, 0) with 3 samples
            // stored starts at (1 * 16 + 2) * 3 = 54. Deep samples double this below.
            const std::size_t at =
                (std::size_t(y - area.top()) * area.width() + std::size_t(x - area.left())) *
                stored;
            for (int s = 0; s < stored; ++s) {
                const std::uint16_t value = pixel[std::size_t(plane >= 0 ? plane : s)];
                if (deep) {
                    std::memcpy(out.data() + (at + std::size_t(s)) * 2, &value, 2);
                } else {
                    out[at + std::size_t(s)] = static_cast<std::uint8_t>(value);
                }
            }
        }
    }
}

} // namespace

bool writeTiff(const QString& path, const QImage& image, const TiffCoding& coding) {
    // Asked before the file is opened, since mode "w" would already create or truncate it.
    if (TIFFIsCODECConfigured(coding.compression) == 0) {
        return false;
    }
    const bool deep = image.format() == QImage::Format_RGBA64;
    const bool alpha = image.hasAlphaChannel();
    TIFF* file = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (file == nullptr) {
        return false;
    }
    const auto samples = static_cast<std::uint16_t>(alpha ? 4 : 3);
    // TIFFSetField takes variable arguments, so the casts must give each value the type its tag
    // expects.
    TIFFSetField(file, TIFFTAG_IMAGEWIDTH, std::uint32_t(image.width()));
    TIFFSetField(file, TIFFTAG_IMAGELENGTH, std::uint32_t(image.height()));
    TIFFSetField(file, TIFFTAG_BITSPERSAMPLE, std::uint16_t(deep ? 16 : 8));
    TIFFSetField(file, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(file, TIFFTAG_PHOTOMETRIC, std::uint16_t(PHOTOMETRIC_RGB));
    TIFFSetField(file, TIFFTAG_PLANARCONFIG,
                 std::uint16_t(coding.planar ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG));
    if (coding.tileSide > 0) {
        TIFFSetField(file, TIFFTAG_TILEWIDTH, std::uint32_t(coding.tileSide));
        TIFFSetField(file, TIFFTAG_TILELENGTH, std::uint32_t(coding.tileSide));
    } else {
        TIFFSetField(file, TIFFTAG_ROWSPERSTRIP, std::uint32_t(coding.rowsPerStrip));
    }
    if (alpha) {
        const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(file, TIFFTAG_EXTRASAMPLES, std::uint16_t(1), extra);
    }
    // Compression goes before the predictor and the lossless flag, because libtiff knows those
    // tags only once the codec that defines them is chosen.
    bool ok = TIFFSetField(file, TIFFTAG_COMPRESSION, coding.compression) != 0;
    if (ok && coding.predictor != orvik::checks::tiff::kNoPredictor) {
        ok = TIFFSetField(file, TIFFTAG_PREDICTOR, coding.predictor) != 0;
    }
    if (ok && coding.lossless) {
        ok = TIFFSetField(file, TIFFTAG_WEBP_LOSSLESS, 1) != 0;
    }
    const int planes = coding.planar ? samples : 1;
    std::vector<std::uint8_t> block;
    // Planes form the outer loop, so each strip's rows reach the encoder in sequence.
    for (int plane = 0; ok && plane < planes; ++plane) {
        const int only = coding.planar ? plane : -1;
        const auto sample = static_cast<std::uint16_t>(plane);
        if (coding.tileSide > 0) {
            for (int y = 0; ok && y < image.height(); y += coding.tileSide) {
                for (int x = 0; ok && x < image.width(); x += coding.tileSide) {
                    pack(image, {x, y, coding.tileSide, coding.tileSide}, samples, only, deep,
                         block);
                    ok = TIFFWriteTile(file, block.data(), std::uint32_t(x), std::uint32_t(y), 0,
                                       sample) >= 0;
                }
            }
            continue;
        }
        for (int y = 0; ok && y < image.height(); ++y) {
            pack(image, {0, y, image.width(), 1}, samples, only, deep, block);
            ok = TIFFWriteScanline(file, block.data(), std::uint32_t(y), sample) == 1;
        }
    }
    // Reached after a failed write too, which frees the handle but leaves an incomplete file for
    // the caller to remove.
    TIFFClose(file);
    return ok;
}

bool setTiffCompression(const QString& path, std::uint16_t compression) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        return false;
    }
    QByteArray bytes = file.readAll();
    // The library writes in this machine's byte order, little-endian, classic TIFF.
    auto u16 = [&](qsizetype at) {
        return std::uint16_t(std::uint8_t(bytes[at]) | (std::uint8_t(bytes[at + 1]) << 8));
    };
    auto u32 = [&](qsizetype at) {
        return std::uint32_t(u16(at)) | (std::uint32_t(u16(at + 2)) << 16);
    };
    if (bytes.size() < 8 || !bytes.startsWith("II*")) {
        return false;
    }
    const qsizetype first = u32(4);
    if (first + 2 > bytes.size()) {
        return false;
    }
    const int entries = u16(first);
    for (int i = 0; i < entries; ++i) {
        // A directory is a 2-byte count followed by 12-byte entries, each with its tag at offset 0
        // and its value at offset 8.
        const qsizetype at = first + 2 + qsizetype(i) * 12;
        if (at + 12 <= bytes.size() && u16(at) == TIFFTAG_COMPRESSION) {
            // Low byte first: 34925 (0x886D) is stored as 6D 88. The length stays the same, so
            // every offset in the file still holds.
            bytes[at + 8] = char(compression & 0xFF);
            bytes[at + 9] = char(compression >> 8);
            // Reading left the position at the end, so without the seek the bytes would be
            // appended as a second copy.
            return file.seek(0) && file.write(bytes) == bytes.size();
        }
    }
    return false;
}
