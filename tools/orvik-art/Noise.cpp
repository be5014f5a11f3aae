/*
 * Turns coordinates and a seed into repeatable noise, keeping no state between calls. lattice
 * hashes a grid corner to a fixed value, noise2 blends the four corners around a point, and the
 * fbm and ridged sums layer that noise at doubling frequencies, dividing by the total weight.
 */
#include "Noise.h"

#include <cmath>

namespace orvik::art {

namespace {

double lattice(std::int64_t x, std::int64_t y, std::uint32_t seed) {
    std::uint64_t h = static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ULL;
    h ^= static_cast<std::uint64_t>(y) * 0xC2B2AE3D27D4EB4FULL;
    h ^= static_cast<std::uint64_t>(seed) * 0x165667B19E3779F9ULL;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ULL;
    h ^= h >> 33;
    // The top 53 bits fit a double exactly, so the value is below 1.
    return static_cast<double>(h >> 11) * 0x1.0p-53;
}

// Flat at 0 and 1, so neighbouring cells join without a crease.
double smooth(double t) { return t * t * (3.0 - 2.0 * t); }

double lerp(double a, double b, double t) { return a + (b - a) * t; }

} // namespace

double noise1(double x, std::uint32_t seed) { return noise2(x, 0.5, seed); }

double noise2(double x, double y, std::uint32_t seed) {
    // Floor, not truncation, keeps the fraction in [0, 1) below zero: -0.25 lies in cell -1 at
    // 0.75.
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const auto ix = static_cast<std::int64_t>(fx);
    const auto iy = static_cast<std::int64_t>(fy);
    const double tx = smooth(x - fx);
    const double ty = smooth(y - fy);
    const double top = lerp(lattice(ix, iy, seed), lattice(ix + 1, iy, seed), tx);
    const double bottom = lerp(lattice(ix, iy + 1, seed), lattice(ix + 1, iy + 1, seed), tx);
    return lerp(top, bottom, ty);
}

// The fixed row doubles along with x: 0.5, 1, 2 and so on.
double fbm1(double x, int octaves, double gain, std::uint32_t seed) {
    return fbm2(x, 0.5, octaves, gain, seed);
}

double fbm2(double x, double y, int octaves, double gain, std::uint32_t seed) {
    double sum = 0;
    double weight = 1;
    double total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * noise2(x, y, seed + static_cast<std::uint32_t>(i) * 7919U);
        total += weight;
        weight *= gain;
        x *= 2.0;
        y *= 2.0;
    }
    // Needs at least one octave; none would give 0/0.
    return sum / total;
}

double ridged1(double x, int octaves, double gain, std::uint32_t seed) {
    double sum = 0;
    double weight = 1;
    double total = 0;
    for (int i = 0; i < octaves; ++i) {
        // Noise of 0.5 becomes a crest of 1, 0 and 1 become 0; squaring narrows the crest, so 0.75
        // gives 0.5, then 0.25.
        const double folded =
            1.0 - std::abs(2.0 * noise1(x, seed + static_cast<std::uint32_t>(i) * 104729U) - 1.0);
        sum += weight * folded * folded;
        total += weight;
        weight *= gain;
        x *= 2.0;
    }
    return sum / total;
}

double ridged2(double x, double y, int octaves, double gain, std::uint32_t seed) {
    double sum = 0;
    double weight = 1;
    double total = 0;
    for (int i = 0; i < octaves; ++i) {
        const double folded =
            1.0 -
            std::abs(2.0 * noise2(x, y, seed + static_cast<std::uint32_t>(i) * 104729U) - 1.0);
        sum += weight * folded * folded;
        total += weight;
        weight *= gain;
        x *= 2.0;
        y *= 2.0;
    }
    return sum / total;
}

} // namespace orvik::art
