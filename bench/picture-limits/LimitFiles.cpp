/*
 * Writes one picture as a GIF, BMP, PNG, icon or JPEG file with the encoding pinned down: literal
 * GIF codes, a fixed palette, interlacing, or a given list of JPEG scans. The GIF, the PNG and the
 * icon are built whole in memory and then stored by one helper, while the BMP goes through Qt and
 * the JPEG streams from libjpeg to its file. The GIF and the BMP share one palette mapping, so a
 * pixel gets the same index in both. Pixels are read straight from the scan lines as 32-bit QRgb,
 * except for 16-bit RGBA in PNG and 8-bit grey in JPEG, so callers must pass images in those
 * layouts.
 */
#include "LimitFiles.h"

#include "ByteWriter.h"

#include <QFile>
#include <QImageWriter>

#include <cstdint>
#include <cstring>
#include <vector>

#include <cstdio>

#include <jpeglib.h>
#include <png.h>

namespace {

// Packs three bits of red, three of green and two of blue. (200, 100, 50) gives 0xC0 | 0x0C | 0 =
// 0xCC, which paletteColour turns into (208, 112, 32).
std::uint8_t paletteIndex(QRgb pixel) {
    return static_cast<std::uint8_t>((qRed(pixel) & 0xE0) | ((qGreen(pixel) >> 3) & 0x1C) |
                                     (qBlue(pixel) >> 6));
}

// The low bits set here put each colour in the middle of the band its index covers: red 192 to 223
// becomes 208. The two functions must change together.
QRgb paletteColour(int index) {
    return qRgb((index & 0xE0) | 0x10, ((index << 3) & 0xE0) | 0x10, ((index << 6) & 0xC0) | 0x20);
}

void put16(QByteArray& out, int value) { orvik::test::appendLe(out, std::uint32_t(value), 2); }

void put32(QByteArray& out, std::uint32_t value) { orvik::test::appendLe(out, value, 4); }

bool save(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// LZW codes packed from the lowest bit, in sub-blocks of at most 255 bytes.
class GifCodes {
public:
    explicit GifCodes(QByteArray& out) : out_(out) {}
    // Fewer than 8 bits stay behind between calls. After put(256, 9) the byte 0x00 is out and one
    // set bit remains; put(5, 9) then makes 1 | 5 << 1 = 0x0B, and two bits remain. A code must
    // fit in `bits`, or it spills into the next one.
    void put(std::uint32_t code, int bits) {
        buffer_ |= std::uint64_t(code) << filled_;
        filled_ += bits;
        while (filled_ >= 8) {
            byte(static_cast<char>(buffer_ & 0xFF));
            buffer_ >>= 8;
            filled_ -= 8;
        }
    }
    // Call once, after the last code: it pads the last byte with zero bits, and the empty block it
    // appends ends the picture data.
    void finish() {
        if (filled_ > 0) {
            byte(static_cast<char>(buffer_ & 0xFF));
        }
        flush();
        out_.append('\0');
    }

private:
    void byte(char value) {
        block_.append(value);
        if (block_.size() == 255) {
            flush();
        }
    }
    void flush() {
        // A block of length 0 would end the data. The block is empty in finish() when the bytes
        // came to an exact multiple of 255.
        if (!block_.isEmpty()) {
            out_.append(char(block_.size()));
            out_.append(block_);
            block_.clear();
        }
    }

    QByteArray& out_;
    QByteArray block_;
    std::uint64_t buffer_ = 0;
    int filled_ = 0;
};

} // namespace

// Each pixel becomes a code of its own and no longer string is ever used, so nothing is
// compressed: 9 bits a pixel plus the clear codes. Both sides must fit the format's 16-bit fields.
bool writeLiteralGif(const QString& path, const QImage& image) {
    QByteArray out("GIF89a");
    put16(out, image.width());
    put16(out, image.height());
    out.append(char(0xF7)); // a global palette of 256 colours
    out.append(2, '\0');
    for (int i = 0; i < 256; ++i) {
        const QRgb colour = paletteColour(i);
        out.append(char(qRed(colour)));
        out.append(char(qGreen(colour)));
        out.append(char(qBlue(colour)));
    }
    out.append(',');
    put16(out, 0);
    put16(out, 0);
    put16(out, image.width());
    put16(out, image.height());
    out.append('\0');
    out.append(char(8)); // the smallest code size
    constexpr std::uint32_t kClear = 256;
    constexpr std::uint32_t kEnd = 257;
    constexpr int kBits = 9;
    // After a clear code the table grows by one entry a code: 254 codes keep it below 512.
    constexpr int kCodesPerClear = 254;
    GifCodes codes(out);
    // Starting at the limit puts a clear code before the first pixel.
    int sinceClear = kCodesPerClear;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (sinceClear == kCodesPerClear) {
                codes.put(kClear, kBits);
                sinceClear = 0;
            }
            codes.put(paletteIndex(line[x]), kBits);
            ++sinceClear;
        }
    }
    codes.put(kEnd, kBits);
    codes.finish();
    out.append(';');
    return save(path, out);
}

bool writePaletteBmp(const QString& path, const QImage& image) {
    // An indexed image makes Qt's writer store one byte a pixel with the colour table.
    QImage indexed(image.size(), QImage::Format_Indexed8);
    QList<QRgb> palette;
    for (int i = 0; i < 256; ++i) {
        palette.append(paletteColour(i));
    }
    indexed.setColorTable(palette);
    for (int y = 0; y < image.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        std::uint8_t* out = indexed.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            out[x] = paletteIndex(in[x]);
        }
    }
    QImageWriter writer(path, "bmp");
    return writer.write(indexed);
}

QByteArray pngBytes(const QImage& image, bool interlaced) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
    QByteArray out;
    // setjmp returns 0 at first; a libpng error in a later call jumps back here with a nonzero
    // value. The empty result tells the caller of the failure.
    if (info == nullptr || setjmp(png_jmpbuf(png))) { // NOLINT: libpng reports errors so
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            static_cast<QByteArray*>(png_get_io_ptr(p))
                ->append(reinterpret_cast<const char*>(data), qsizetype(length));
        },
        nullptr);
    const bool deep = image.format() == QImage::Format_RGBA64;
    const bool alpha = image.hasAlphaChannel();
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), deep ? 16 : 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const int samples = alpha ? 4 : 3;
    // All rows are kept until the write, since interlacing goes over the picture in several
    // passes. The outer vector never grows after this, so the row pointers stay valid.
    std::vector<std::vector<std::uint8_t>> rows(std::size_t(image.height()));
    std::vector<png_bytep> pointers;
    for (int y = 0; y < image.height(); ++y) {
        std::vector<std::uint8_t>& row = rows[std::size_t(y)];
        row.resize(std::size_t(image.width()) * samples * (deep ? 2 : 1));
        for (int x = 0; x < image.width(); ++x) {
            std::uint16_t pixel[4];
            if (deep) {
                const QRgba64 in = reinterpret_cast<const QRgba64*>(image.constScanLine(y))[x];
                pixel[0] = in.red(), pixel[1] = in.green(), pixel[2] = in.blue();
                pixel[3] = in.alpha();
            } else {
                const QRgb in = reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
                pixel[0] = std::uint16_t(qRed(in)), pixel[1] = std::uint16_t(qGreen(in));
                pixel[2] = std::uint16_t(qBlue(in)), pixel[3] = std::uint16_t(qAlpha(in));
            }
            for (int s = 0; s < samples; ++s) {
                // Counts samples, not bytes: with four samples, x = 2 and s = 1 give 9, which is
                // bytes 18 and 19 when deep.
                const std::size_t at = std::size_t(x) * samples + std::size_t(s);
                if (deep) { // big-endian, as PNG stores it
                    row[at * 2] = std::uint8_t(pixel[s] >> 8);
                    row[at * 2 + 1] = std::uint8_t(pixel[s] & 0xFF);
                } else {
                    row[at] = std::uint8_t(pixel[s]);
                }
            }
        }
        pointers.push_back(row.data());
    }
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The file is opened only once the encoding has succeeded, so a failure there leaves an existing
// file as it was.
bool writePng(const QString& path, const QImage& image, bool interlaced) {
    const QByteArray bytes = pngBytes(image, interlaced);
    return !bytes.isEmpty() && save(path, bytes);
}

bool writePngIcon(const QString& path, const QByteArray& png, int bitsPerPixel) {
    QByteArray out;
    put16(out, 0);
    put16(out, 1); // an icon
    put16(out, 1);
    out.append(4, '\0'); // 256 x 256 in the directory, no palette
    put16(out, 1);
    put16(out, bitsPerPixel);
    put32(out, std::uint32_t(png.size()));
    // The PNG starts after the 6-byte header and the single 16-byte directory entry.
    put32(out, 22);
    out.append(png);
    return save(path, out);
}

// With no scans given, libjpeg writes its default sequential file.
bool writeJpegScans(const QString& path, const QImage& image, int quality, bool fullColour,
                    bool arithmetic, const std::vector<JpegScan>& scans) {
    const bool grey = image.format() == QImage::Format_Grayscale8;
    FILE* out = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (out == nullptr) {
        return false;
    }
    jpeg_compress_struct jpeg{};
    jpeg_error_mgr errors{};
    // The standard handler prints a fatal error and exits the process, so false means that the
    // file could not be opened or closed.
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    jpeg_stdio_dest(&jpeg, out);
    jpeg.image_width = JDIMENSION(image.width());
    jpeg.image_height = JDIMENSION(image.height());
    jpeg.input_components = grey ? 1 : 3;
    jpeg.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // Needs the input colour space set above, and resets the other parameters, so each override
    // must follow it.
    jpeg_set_defaults(&jpeg);
    jpeg_set_quality(&jpeg, quality, TRUE);
    jpeg.arith_code = arithmetic ? TRUE : FALSE;
    // By default libjpeg gives the first component factors of 2 x 2, which halves the colour
    // components both ways; equal factors keep them at full size.
    if (fullColour && !grey) {
        for (int c = 0; c < 3; ++c) {
            jpeg.comp_info[c].h_samp_factor = 1;
            jpeg.comp_info[c].v_samp_factor = 1;
        }
    }
    std::vector<jpeg_scan_info> script;
    for (const JpegScan& scan : scans) {
        jpeg_scan_info info{};
        info.comps_in_scan = int(scan.components.size());
        for (std::size_t i = 0; i < scan.components.size(); ++i) {
            info.component_index[i] = scan.components[i];
        }
        info.Ss = scan.ss;
        info.Se = scan.se;
        info.Ah = scan.ah;
        info.Al = scan.al;
        script.push_back(info);
    }
    if (!script.empty()) {
        // libjpeg keeps only this pointer, so the script is complete before it is taken and must
        // live until the compression is finished.
        jpeg.scan_info = script.data();
        jpeg.num_scans = int(script.size());
    }
    jpeg_start_compress(&jpeg, TRUE);
    std::vector<std::uint8_t> row(std::size_t(image.width()) * (grey ? 1 : 3));
    // jpeg_write_scanlines advances next_scanline, which is what moves this loop on.
    while (jpeg.next_scanline < jpeg.image_height) {
        const int y = int(jpeg.next_scanline);
        if (grey) {
            std::memcpy(row.data(), image.constScanLine(y), row.size());
        } else {
            const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                row[std::size_t(x) * 3] = std::uint8_t(qRed(in[x]));
                row[std::size_t(x) * 3 + 1] = std::uint8_t(qGreen(in[x]));
                row[std::size_t(x) * 3 + 2] = std::uint8_t(qBlue(in[x]));
            }
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&jpeg, rows, 1);
    }
    // Writes what is still buffered, so it must come before fclose, whose result then shows a
    // write that failed late.
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
    return std::fclose(out) == 0;
}
