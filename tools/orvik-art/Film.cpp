/*
 * Turns an oversized rendering into the final picture in two stages. shrink averages blocks of
 * pixels into floating-point colour, and develop then darkens, tones and grains each pixel before
 * rounding to bytes. The darkening comes before the tone curve, so the corners pass through its
 * dark end, and the grain comes after it, so the curve does not alter the noise.
 */
#include "Film.h"

#include "FloatImage.h"
#include "Xorshift.h"

#include <cmath>

namespace orvik::art {

namespace {

FloatImage shrink(const QImage& rendering, int scale) {
    FloatImage image(rendering.width() / scale, rendering.height() / scale);
    // Averages the block and maps bytes to 0..1 in one factor: at scale 2, four white pixels sum
    // to 1020 and give 1.
    const double weight = 1.0 / (255.0 * scale * scale);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            Rgb sum{};
            for (int dy = 0; dy < scale; ++dy) {
                for (int dx = 0; dx < scale; ++dx) {
                    const QRgb pixel = rendering.pixel(x * scale + dx, y * scale + dy);
                    sum = sum + Rgb{static_cast<double>(qRed(pixel)),
                                    static_cast<double>(qGreen(pixel)),
                                    static_cast<double>(qBlue(pixel))};
                }
            }
            image.at(x, y) = sum * weight;
        }
    }
    return image;
}

double tone(double v) {
    // A gentle S-curve, as film has: a little more contrast in the middle, soft ends.
    const double c = clamp01(v);
    // Leaves 0, 0.5 and 1 where they are; 0.75 rises to about 0.783 and 0.25 falls to about 0.217.
    return c + 0.35 * c * (1.0 - c) * (c - 0.5) * 2.0;
}

} // namespace

QImage develop(const QImage& rendering, int scale) {
    FloatImage image = shrink(rendering, scale);
    QImage photo(image.width, image.height, QImage::Format_RGB32);
    // The fixed seed repeats the same grain on each run.
    Xorshift random(0x6A09E667F3BCC908ULL);
    const double cx = image.width / 2.0;
    const double cy = image.height / 2.0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Distance from the centre, scaled to reach 1 at the corners, where the vignette
            // leaves 0.58 of the light.
            const double r = std::hypot((x + 0.5 - cx) / cx, (y + 0.5 - cy) / cy) / std::sqrt(2.0);
            const double vignette = 1.0 - 0.42 * std::pow(r, 2.4);
            Rgb c = image.at(x, y) * vignette;
            c = {tone(c.r), tone(c.g), tone(c.b)};
            const double luma = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
            // Strongest in the mid-tones: the factor is 0.0245 at luma 0.5 and 0.012 at black or
            // white.
            const double grain = random.gaussian() * (0.012 + 0.05 * luma * (1.0 - luma));
            c = c + Rgb{grain, grain, grain};
            c = c + Rgb{random.gaussian(), random.gaussian(), random.gaussian()} * 0.006;
            photo.setPixel(x, y, qRgb(toByte(c.r), toByte(c.g), toByte(c.b)));
        }
    }
    return photo;
}

} // namespace orvik::art
