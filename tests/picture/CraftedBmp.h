#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace orvik::test {

using Bytes = std::vector<std::uint8_t>;

// A run-length coded BMP (RLE8 or RLE4) written by a small real encoder: each row as runs of
// one value and absolute runs of several, ended by an end-of-line code, the last row by the
// end-of-bitmap code. Its pixels are runs across the left half and noise across the right.
struct RleBmpRecipe {
    int width = 60;
    int height = 40;
    int bitsPerPixel = 8; // 8: RLE8, 4: RLE4
    // When set, the data stops after this many rows, as a file cut there does.
    std::optional<int> rowsCoded;
    // With rowsCoded: the end-of-bitmap code follows those rows, ending the picture early.
    bool endOfBitmapEarly = false;
    // The header's size of the pixel data; many writers leave it 0, as RLE allows.
    bool sizeField = true;
};

Bytes craftRleBmp(const RleBmpRecipe& recipe);

// An uncompressed BMP with the 40-byte header, its width and height fields as given (a negative
// height, as its bit pattern, for rows top down), and `pixelBytes` of pixels: by default as many
// as its rows take, a few for a header that claims more than any file holds.
struct StoredBmpRecipe {
    std::uint32_t width = 33;
    std::uint32_t height = 20;
    std::uint16_t bitsPerPixel = 24;
    std::optional<std::uint64_t> pixelBytes;
};

Bytes craftStoredBmp(const StoredBmpRecipe& recipe);

} // namespace orvik::test
