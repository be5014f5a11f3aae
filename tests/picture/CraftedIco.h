#pragma once

#include <cstdint>
#include <vector>

namespace orvik::test {

using Bytes = std::vector<std::uint8_t>;

// An icon file's directory and images, with each entry's data as given.
struct IconEntry {
    int side; // in the directory; 256 is written as 0
    Bytes data;
};

Bytes craftIco(const std::vector<IconEntry>& entries);

// The 40-byte header of an icon's bitmap: its height counts the colour and the mask rows.
Bytes icoBitmapHeader(std::int32_t width, std::int32_t height);

// A PNG signature and header chunk (RGBA of `depth` bits unless told, interlaced when asked),
// all an icon's reader and the budget look at.
Bytes pngHeader(std::uint32_t width, std::uint32_t height, int depth = 8, int colour = 6,
                bool interlaced = false);

} // namespace orvik::test
