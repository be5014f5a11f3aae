#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace orvik::test {

using Bytes = std::vector<std::uint8_t>;

// What an LZW encoder does once its table holds 4096 entries: start again with a clear code, as
// most do, or go on with the full table, deferring the clear.
enum class FullTable : std::uint8_t { Clear, Defer };

// The LZW codes of `pixels` as a GIF holds them, with a clear code first and the end code last,
// from the lowest bit up, each code as wide as the decoder reads it then.
Bytes lzwCodes(std::span<const std::uint8_t> pixels, int codeSize, FullTable fullTable);

// A GIF written by a small real encoder, whose pixels are a pattern of all its colours, noisy
// enough that an 8-bit one fills the LZW table many times over.
struct GifRecipe {
    int width = 40;
    int height = 30;
    int colourBits = 2; // a colour table of 2^bits colours
    bool interlaced = false;
    FullTable fullTable = FullTable::Clear;
    int frames = 1;
    // When set, the first frame's codes stop after this many pixels: the end code, the block
    // terminator, the other frames and the trailer all follow as in a whole file.
    std::optional<std::size_t> codedPixels;
};

Bytes craftGif(const GifRecipe& recipe);

// A frame of 300 × 200 pixels: large enough that codes of 8-bit colours fill the code table, so
// that how the encoder treats a full table shows.
GifRecipe largeGif(int colourBits, FullTable fullTable = FullTable::Clear);

// The first frame's pixels, in the order of its rows on screen.
Bytes gifPixels(const GifRecipe& recipe);

} // namespace orvik::test
