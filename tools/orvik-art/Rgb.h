#pragma once

#include <cmath>

namespace orvik::art {

// A colour with channels nominally in [0, 1]: the picture is mixed in these and rounded to bytes
// only at the end, so its gradients do not band.
struct Rgb {
    double r = 0;
    double g = 0;
    double b = 0;
};

inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator-(Rgb a, Rgb b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
inline Rgb operator*(Rgb a, double k) { return {a.r * k, a.g * k, a.b * k}; }
inline Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }

inline Rgb mix(Rgb a, Rgb b, double t) { return a + (b - a) * t; }

inline double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

inline double smoothstep(double edge0, double edge1, double x) {
    const double t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0 - 2.0 * t);
}

// Out-of-range channels are clipped, as an overexposed photograph's are.
inline int toByte(double v) { return static_cast<int>(std::lround(clamp01(v) * 255.0)); }

} // namespace orvik::art
