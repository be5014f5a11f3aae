#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace orvik::checks {

// What a PNG's header chunk (IHDR) says of its picture: enough to judge how long decoding it
// takes, before any of its image data is read.
struct PngHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 8;   // of each sample: 1, 2, 4, 8 or 16
    int colourType = 2; // PNG's code: 0 grey, 2 colour, 3 palette, 4 grey + alpha, 6 colour + alpha
    bool interlaced = false; // Adam7: seven passes over the picture
};

// Nothing when the bytes do not start with a PNG signature and a whole header chunk.
std::optional<PngHeader> readPngHeader(std::span<const std::uint8_t> bytes);

} // namespace orvik::checks
