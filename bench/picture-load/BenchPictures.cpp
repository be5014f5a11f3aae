/*
 * Builds the benchmark's pictures in memory and writes them to disk. Pixels come from a fixed
 * formula plus noise from a generator with a constant seed, so the same size, format and grain
 * give the same pixels on every run. The JPEG and PNG writers both start from photoImage and
 * differ in pixel format, alpha and encoder; the bomb has no pixels drawn for it, only the bytes
 * that pngClaiming returns. The writers report failure through their bool result.
 */
#include "BenchPictures.h"

#include "PngBytes.h"

#include <QFile>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr int kQuality = 90;

// The state must stay nonzero, because shifting and xoring zero gives zero for ever. Each of the
// three steps can be undone, so a nonzero seed never leads to zero.
class Xorshift {
public:
    std::uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }

private:
    std::uint32_t state_ = 2463534242u;
};

// The cast drops the fraction before the clamp: 255.9 gives 255 and -3.2 gives 0.
int channel(double value) { return std::clamp(static_cast<int>(value), 0, 255); }

} // namespace

namespace {

QRgb photoPixel(double u, double v, int grain) {
    // The two waves add at most 0.12 either way, so the skyline lies between 0.33 and 0.57 of the
    // height. v grows downwards, so a smaller v is sky.
    const double ridge = 0.45 + 0.08 * std::sin(u * 9.0) + 0.04 * std::sin(u * 31.0 + 1.3);
    if (v < ridge) {
        return qRgb(channel(70 + 120 * v + grain), channel(110 + 90 * v + grain),
                    channel(200 + 40 * v + grain));
    }
    const double shade = 0.5 + 0.5 * std::sin(u * 57.0 + v * 23.0);
    return qRgb(channel(60 + 50 * shade + grain), channel(90 + 60 * shade + grain),
                channel(40 + 30 * shade + grain));
}

} // namespace

QImage photoImage(int width, int height, QImage::Format format, int grain) {
    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull()) {
        return image;
    }
    Xorshift random;
    // Remainders run from 0 to 2 * grain, and subtracting grain centres them: grain 10 gives
    // spread 21 and noise from -10 to 10.
    const auto spread = static_cast<std::uint32_t>(2 * grain + 1);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double v = double(y) / height;
        for (int x = 0; x < width; ++x) {
            const int noise = static_cast<int>(random.next() % spread) - grain;
            line[x] = photoPixel(double(x) / width, v, noise);
        }
    }
    if (format == QImage::Format_ARGB32) {
        return image;
    }
    image = image.convertToFormat(format);
    // Deep colour gets grain in its low bits too, as a 16-bit photo has.
    if (format == QImage::Format_Grayscale16) {
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<std::uint16_t*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                // Keeps the high byte and replaces the low one: 0x8080 with the random byte 0x3C
                // becomes 0x803C.
                line[x] = static_cast<std::uint16_t>((line[x] & 0xFF00) | (random.next() & 0xFF));
            }
        }
    } else if (format == QImage::Format_RGBX64 || format == QImage::Format_RGBA64) {
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<QRgba64*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                // One draw serves three channels: bits 0-7 go to red, 8-15 to green, 16-23 to
                // blue. Alpha is left alone.
                const std::uint32_t low = random.next();
                line[x].setRed(static_cast<quint16>((line[x].red() & 0xFF00) | (low & 0xFF)));
                line[x].setGreen(
                    static_cast<quint16>((line[x].green() & 0xFF00) | ((low >> 8) & 0xFF)));
                line[x].setBlue(
                    static_cast<quint16>((line[x].blue() & 0xFF00) | ((low >> 16) & 0xFF)));
            }
        }
    }
    return image;
}

bool writePhotoJpeg(const QString& path, int width, int height) {
    const QImage image = photoImage(width, height, QImage::Format_RGB32);
    QImageWriter writer(path, "jpeg");
    writer.setQuality(kQuality);
    return writer.write(image);
}

bool writePhotoPng(const QString& path, int width, int height) {
    QImage image = photoImage(width, height, QImage::Format_ARGB32);
    // Half transparent: the reader decodes 32-bit pixels with alpha.
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Alpha becomes 0xC0, 192 of 255. ARGB32 is not premultiplied, so the colour bits need
            // no scaling to match.
            line[x] = (line[x] & 0x00FFFFFF) | 0xC0000000;
        }
    }
    QImageWriter writer(path, "png");
    return writer.write(image);
}

bool writePngBomb(const QString& path, quint32 width, quint32 height) {
    const QByteArray png = orvik::test::pngClaiming(width, height);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(png) == png.size();
}
