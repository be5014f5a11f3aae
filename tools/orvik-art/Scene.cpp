#include "Scene.h"

#include "Noise.h"
#include "PictureLayout.h"
#include "Xorshift.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace orvik::art {

using namespace layout;

namespace {

struct Range {
    double foot;      // y where the range meets the valley
    double height;    // how far its highest crests rise above the foot
    double frequency; // crests per pixel, roughly
    std::uint32_t seed;
    Rgb colour;
    double haze; // how much of the sky's colour lies over it already at its crest
    bool snow;
};

// Farthest first.
constexpr std::array kRanges{
    Range{162.0, 64.0, 0.011, 11U, {0.40, 0.40, 0.55}, 0.40, true},
    Range{176.0, 40.0, 0.019, 23U, {0.24, 0.27, 0.37}, 0.34, false},
    Range{186.0, 20.0, 0.034, 37U, {0.10, 0.15, 0.16}, 0.20, false},
};

double sq(double v) { return v * v; }

Rgb skyColour(double x, double y) {
    const double t = clamp01(y / kWaterLine);
    Rgb sky = mix(Rgb{0.13, 0.22, 0.47}, Rgb{0.47, 0.52, 0.73}, smoothstep(0.0, 0.62, t));
    sky = mix(sky, Rgb{0.97, 0.67, 0.46}, smoothstep(0.45, 0.93, t));
    sky = mix(sky, Rgb{1.00, 0.83, 0.62}, smoothstep(0.86, 1.0, t));

    const double distance = std::hypot(x - kSunX, y - kSunY);
    const double glow = 0.60 * std::exp(-distance / 12.0) + 0.32 * std::exp(-distance / 40.0) +
                        0.14 * std::exp(-distance / 120.0) +
                        0.18 * std::exp(-std::abs(y - kSunY) / 14.0 - std::abs(x - kSunX) / 90.0);
    sky = sky + Rgb{1.0, 0.76, 0.48} * glow;

    // Thin bands of cloud: backlit, so bright at their thin edges and dark where they are thick.
    const double density = fbm2(x * 0.017, y * 0.075, 5, 0.55, 5U);
    const double band = smoothstep(8.0, 40.0, y) * smoothstep(150.0, 95.0, y);
    const double cover = smoothstep(0.50, 0.70, density) * band;
    const double thickness = smoothstep(0.55, 0.85, density);
    const double light = std::exp(-distance / 95.0);
    const Rgb lit = mix(Rgb{0.86, 0.56, 0.52}, Rgb{1.0, 0.86, 0.62}, light);
    const Rgb dark = mix(Rgb{0.34, 0.30, 0.44}, Rgb{0.62, 0.42, 0.40}, light);
    sky = mix(sky, mix(lit, dark, thickness * 0.75), cover * 0.85);

    // Added rather than mixed: the disk must outshine the glow around it even after clipping.
    const double disk = smoothstep(kSunRadius + 1.0, kSunRadius - 0.6, distance);
    return sky + Rgb{1.0, 0.95, 0.80} * (disk * 1.5);
}

double crestY(const Range& range, double x) {
    return range.foot - range.height * ridged1(x * range.frequency, 6, 0.48, range.seed);
}

Rgb rangeColour(const Range& range, double x, double y) {
    const double crest = crestY(range, x);
    const double below = y - crest;
    // Slopes that fall away to the right face the low sun. Measured across several pixels, so
    // that small notches in a crest do not streak the face below it.
    const double slope = crestY(range, x + 4.0) - crestY(range, x - 4.0);
    const double facing = clamp01(0.5 + slope * 0.09);
    // The faces are a field of rocky crests, lit from the sun's side, up and to the right.
    const auto relief = [&](double dx, double dy) {
        return ridged2((x + dx) * 0.045, (y + dy) * 0.06, 5, 0.5, range.seed + 2U);
    };
    const double flank = (relief(0.6, -0.4) - relief(-0.6, 0.4)) * 6.0;
    const double shade = 0.72 + 0.55 * (facing - 0.5) * std::exp(-below / 18.0) +
                         0.50 * std::clamp(flank, -0.6, 0.6);
    Rgb rock = range.colour * shade;

    if (range.snow) {
        const double patches = fbm2(x * 0.12, y * 0.18, 4, 0.5, range.seed + 3U);
        const double cover = smoothstep(132.0, 120.0, y + 16.0 * (patches - 0.5)) *
                             smoothstep(0.35, 0.55, patches + 0.25 * (facing - 0.5));
        const double lit = clamp01(facing + 0.8 * std::clamp(flank, -0.6, 0.6));
        const Rgb snow = mix(Rgb{0.52, 0.55, 0.72}, Rgb{1.0, 0.86, 0.78}, lit);
        rock = mix(rock, snow, cover);
    }

    const double rim = std::exp(-below / 1.1) * std::exp(-std::abs(x - kSunX) / 45.0);
    rock = rock + Rgb{1.0, 0.75, 0.45} * (rim * 0.55);

    // The valley floor between the ranges is full of mist.
    const double mist = range.haze + (1.0 - range.haze) * 0.6 *
                                         std::pow(smoothstep(crest, range.foot + 6.0, y), 1.6);
    return mix(rock, skyColour(x, y) * 0.97, mist);
}

// The far shore: a strip of small firs, one crown height per column of the rendering.
class Forest {
public:
    explicit Forest(int scale) : scale_(scale), top_(static_cast<std::size_t>(kWidth * scale)) {
        for (std::size_t i = 0; i < top_.size(); ++i) {
            const double x = (static_cast<double>(i) + 0.5) / scale;
            top_[i] = kWaterLine - 1.5 - 2.5 * fbm1(x * 0.04, 3, 0.5, 41U);
        }
        Xorshift random(0x5EED0F0235ULL);
        for (double x = -6.0; x < kWidth + 6.0; x += random.range(0.8, 2.2)) {
            const double clump = fbm1(x * 0.025, 3, 0.5, 43U);
            if (clump < 0.32) {
                continue;
            }
            const double height = random.range(3.0, 6.5) * (0.6 + clump) * 1.3;
            plant(x, height, height * random.range(0.22, 0.32));
        }
    }

    double topAt(double x) const {
        const auto i = std::clamp(static_cast<long>(std::floor(x * scale_)), 0L,
                                  static_cast<long>(top_.size()) - 1);
        return top_[static_cast<std::size_t>(i)];
    }

    static Rgb colour(double x, double y, double top) {
        const double below = y - top;
        const double texture = noise2(x * 0.7, y * 0.9, 47U);
        Rgb trees = Rgb{0.06, 0.10, 0.08} * (0.8 + 0.4 * texture);
        const double rim = std::exp(-below / 0.9) * std::exp(-std::abs(x - kSunX) / 35.0);
        trees = trees + Rgb{0.9, 0.6, 0.3} * (rim * 0.35);
        return mix(trees, skyColour(x, kWaterLine - 1.0), 0.22);
    }

private:
    void plant(double x, double height, double halfWidth) {
        const double base = kWaterLine - 1.5;
        const long first = static_cast<long>(std::floor((x - halfWidth) * scale_));
        const long last = static_cast<long>(std::ceil((x + halfWidth) * scale_));
        for (long i = std::max(first, 0L); i <= last && i < static_cast<long>(top_.size()); ++i) {
            const double column = (static_cast<double>(i) + 0.5) / scale_;
            const double crown = base - height * (1.0 - std::abs(column - x) / halfWidth);
            auto& top = top_[static_cast<std::size_t>(i)];
            top = std::min(top, crown);
        }
    }

    int scale_;
    std::vector<double> top_;
};

Rgb aboveWater(const Forest& forest, double x, double y) {
    const double top = forest.topAt(x);
    if (y >= top) {
        return Forest::colour(x, y, top);
    }
    for (auto range = kRanges.rbegin(); range != kRanges.rend(); ++range) {
        if (y >= crestY(*range, x)) {
            return rangeColour(*range, x, y);
        }
    }
    return skyColour(x, y);
}

Rgb lake(const Forest& forest, double x, double y) {
    const double depth = y - kWaterLine;
    // Waves are round on the water but seen at a slant: on the picture they flatten into streaks
    // that grow towards the viewer.
    const double wx = (x - kWidth / 2.0) * 7.0 / (depth + 1.0);
    const double wz = 2400.0 / (depth + 1.0);
    const double shiftX = (fbm2(wx, wz, 3, 0.5, 61U) - 0.5) * (1.5 + depth * 0.2);
    const double shiftY = (fbm2(wx, wz, 3, 0.5, 67U) - 0.5) * (1.5 + depth * 0.4);
    const double mirrored = std::min(kWaterLine - depth + shiftY, kWaterLine - 0.05);

    Rgb reflection{};
    constexpr std::array kSmear{-1.0, 0.0, 1.0};
    for (double smear : kSmear) {
        const double ry = std::min(mirrored + smear * (0.3 + depth * 0.02), kWaterLine - 0.05);
        reflection = reflection + aboveWater(forest, x + shiftX, ry) * (1.0 / kSmear.size());
    }

    const double near = smoothstep(0.0, kHeight - kWaterLine, depth);
    const Rgb water = mix(Rgb{0.26, 0.28, 0.36}, Rgb{0.03, 0.07, 0.10}, near);
    const double fresnel = 0.90 - 0.38 * near;
    const double ripple = fbm2(wx * 1.3, wz * 1.3, 3, 0.5, 71U);
    Rgb colour = mix(water, reflection * 0.92, fresnel) * (0.88 + 0.24 * ripple);

    // Glitter gathers round the sun's mirror image and thins out towards the far shore.
    const double sunDepth = kWaterLine - kSunY;
    const double path = std::exp(-sq((x - kSunX) / (3.0 + depth * 0.32))) *
                        std::exp(-sq((depth - sunDepth) / (sunDepth * 0.6)));
    const double sparkle =
        std::pow(clamp01((fbm2(wx * 2.1, wz * 2.1, 2, 0.5, 73U) - 0.56) / 0.3), 2.0);
    colour = colour + Rgb{1.0, 0.86, 0.62} * (sparkle * path * 2.0);

    const double shore = std::exp(-depth / 0.6);
    return colour + Rgb{0.9, 0.75, 0.6} * (shore * 0.18);
}

} // namespace

FloatImage renderScene(int scale) {
    FloatImage image(kWidth * scale, kHeight * scale);
    const Forest forest(scale);
    for (int py = 0; py < image.height; ++py) {
        const double y = (py + 0.5) / scale;
        for (int px = 0; px < image.width; ++px) {
            const double x = (px + 0.5) / scale;
            image.at(px, py) = y < kWaterLine ? aboveWater(forest, x, y) : lake(forest, x, y);
        }
    }
    return image;
}

} // namespace orvik::art
