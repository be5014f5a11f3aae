#include "LimitFiles.h"

#include "ByteWriter.h"

#include <QFile>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryFile>

#include <cstdint>
#include <vector>

namespace {

std::uint8_t paletteIndex(QRgb pixel) {
    return static_cast<std::uint8_t>((qRed(pixel) & 0xE0) | ((qGreen(pixel) >> 3) & 0x1C) |
                                     (qBlue(pixel) >> 6));
}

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
    void put(std::uint32_t code, int bits) {
        buffer_ |= std::uint64_t(code) << filled_;
        filled_ += bits;
        while (filled_ >= 8) {
            byte(static_cast<char>(buffer_ & 0xFF));
            buffer_ >>= 8;
            filled_ -= 8;
        }
    }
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

bool writePngIcon(const QString& path, const QByteArray& png, int bitsPerPixel) {
    QByteArray out;
    put16(out, 0);
    put16(out, 1); // an icon
    put16(out, 1);
    out.append(4, '\0'); // 256 x 256 in the directory, no palette
    put16(out, 1);
    put16(out, bitsPerPixel);
    put32(out, std::uint32_t(png.size()));
    put32(out, 22);
    out.append(png);
    return save(path, out);
}

bool writeJpegWithCjpeg(const QString& path, const QImage& image, const QStringList& options,
                        const QString& scans) {
    QTemporaryFile pixels;
    QTemporaryFile script;
    if (!pixels.open() || !script.open()) {
        return false;
    }
    const bool grey = image.format() == QImage::Format_Grayscale8;
    if (!image.save(&pixels, grey ? "PGM" : "PPM")) {
        return false;
    }
    pixels.close();
    QStringList arguments = options;
    if (!scans.isEmpty()) {
        script.write(scans.toLatin1());
        script.close();
        arguments << QStringLiteral("-scans") << script.fileName();
    }
    arguments << QStringLiteral("-outfile") << path << pixels.fileName();
    QProcess cjpeg;
    cjpeg.start(QStringLiteral("cjpeg"), arguments);
    return cjpeg.waitForFinished(-1) && cjpeg.exitStatus() == QProcess::NormalExit &&
           cjpeg.exitCode() == 0;
}
