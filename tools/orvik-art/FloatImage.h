#pragma once

#include "Rgb.h"

#include <vector>

namespace orvik::art {

// A picture in floating-point colour, kept while it is still being mixed.
struct FloatImage {
    FloatImage(int width, int height)
        : width(width), height(height), pixels(static_cast<std::size_t>(width) * height) {}

    Rgb& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    const Rgb& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }

    int width;
    int height;
    std::vector<Rgb> pixels;
};

} // namespace orvik::art
