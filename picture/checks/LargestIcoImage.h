#pragma once

#include "PngHeader.h"

#include <cstdint>
#include <optional>
#include <span>

namespace orvik::checks {

// The image of an icon file that Orvik shows: the largest one of its directory.
struct IcoImage {
    int index = 0; // in the directory, as Qt's reader counts them
    // What the image data itself says, which the directory need not: a directory entry of
    // 256 × 256 may hold a PNG of any size.
    int width = 0;
    int height = 0;
    bool png = false;
    int bitsPerChannel = 8;
    // A PNG image's own header, which the budget judges as it judges a PNG file.
    std::optional<PngHeader> pngHeader;
};

// Nothing when the directory is empty, or the chosen image's data lies beyond the file's end
// or is too short to say its size.
std::optional<IcoImage> largestIcoImage(std::span<const std::uint8_t> bytes);

} // namespace orvik::checks
