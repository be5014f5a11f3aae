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

int channel(double value) { return std::clamp(static_cast<int>(value), 0, 255); }

} // namespace

namespace {

QImage photo(int width, int height, QImage::Format format) {
    QImage image(width, height, format);
    Xorshift random;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double v = double(y) / height;
        for (int x = 0; x < width; ++x) {
            const double u = double(x) / width;
            const double ridge = 0.45 + 0.08 * std::sin(u * 9.0) + 0.04 * std::sin(u * 31.0 + 1.3);
            const int grain = static_cast<int>(random.next() % 21) - 10;
            QRgb pixel;
            if (v < ridge) {
                pixel = qRgb(channel(70 + 120 * v + grain), channel(110 + 90 * v + grain),
                             channel(200 + 40 * v + grain));
            } else {
                const double shade = 0.5 + 0.5 * std::sin(u * 57.0 + v * 23.0);
                pixel = qRgb(channel(60 + 50 * shade + grain), channel(90 + 60 * shade + grain),
                             channel(40 + 30 * shade + grain));
            }
            line[x] = pixel;
        }
    }
    return image;
}

} // namespace

bool writePhotoJpeg(const QString& path, int width, int height) {
    const QImage image = photo(width, height, QImage::Format_RGB32);
    QImageWriter writer(path, "jpeg");
    writer.setQuality(kQuality);
    return writer.write(image);
}

bool writePhotoPng(const QString& path, int width, int height) {
    QImage image = photo(width, height, QImage::Format_ARGB32);
    // Half transparent: the reader decodes 32-bit pixels with alpha.
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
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
