#include "TiffWriter.h"

#include "TiffDirectory.h"

#include <QFile>

#include <cstdint>
#include <vector>

#include <tiffio.h>

namespace {

// One row of the image as TIFF stores it: R, G, B (and A) for each pixel.
void packRow(const QImage& image, int y, bool alpha, bool deep, std::vector<std::uint8_t>& row) {
    const int samples = alpha ? 4 : 3;
    row.resize(std::size_t(image.width()) * samples * (deep ? 2 : 1));
    if (deep) {
        const auto* in = reinterpret_cast<const QRgba64*>(image.constScanLine(y));
        auto* out = reinterpret_cast<std::uint16_t*>(row.data());
        for (int x = 0; x < image.width(); ++x) {
            *out++ = in[x].red();
            *out++ = in[x].green();
            *out++ = in[x].blue();
            if (alpha) {
                *out++ = in[x].alpha();
            }
        }
        return;
    }
    const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    std::uint8_t* out = row.data();
    for (int x = 0; x < image.width(); ++x) {
        *out++ = static_cast<std::uint8_t>(qRed(in[x]));
        *out++ = static_cast<std::uint8_t>(qGreen(in[x]));
        *out++ = static_cast<std::uint8_t>(qBlue(in[x]));
        if (alpha) {
            *out++ = static_cast<std::uint8_t>(qAlpha(in[x]));
        }
    }
}

} // namespace

bool writeTiff(const QString& path, const QImage& image, const TiffCoding& coding) {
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
    TIFFSetField(file, TIFFTAG_IMAGEWIDTH, std::uint32_t(image.width()));
    TIFFSetField(file, TIFFTAG_IMAGELENGTH, std::uint32_t(image.height()));
    TIFFSetField(file, TIFFTAG_BITSPERSAMPLE, std::uint16_t(deep ? 16 : 8));
    TIFFSetField(file, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(file, TIFFTAG_PHOTOMETRIC, std::uint16_t(PHOTOMETRIC_RGB));
    TIFFSetField(file, TIFFTAG_PLANARCONFIG, std::uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(file, TIFFTAG_ROWSPERSTRIP, std::uint32_t(coding.rowsPerStrip));
    if (alpha) {
        const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(file, TIFFTAG_EXTRASAMPLES, std::uint16_t(1), extra);
    }
    bool ok = TIFFSetField(file, TIFFTAG_COMPRESSION, coding.compression) != 0;
    if (ok && coding.predictor != orvik::checks::tiff::kNoPredictor) {
        ok = TIFFSetField(file, TIFFTAG_PREDICTOR, coding.predictor) != 0;
    }
    std::vector<std::uint8_t> row;
    for (int y = 0; ok && y < image.height(); ++y) {
        packRow(image, y, alpha, deep, row);
        ok = TIFFWriteScanline(file, row.data(), std::uint32_t(y), 0) == 1;
    }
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
        const qsizetype at = first + 2 + qsizetype(i) * 12;
        if (at + 12 <= bytes.size() && u16(at) == TIFFTAG_COMPRESSION) {
            bytes[at + 8] = char(compression & 0xFF);
            bytes[at + 9] = char(compression >> 8);
            return file.seek(0) && file.write(bytes) == bytes.size();
        }
    }
    return false;
}
