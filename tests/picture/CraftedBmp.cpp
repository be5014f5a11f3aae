/*
 * Builds BMP files in memory, either run-length coded from generated pixels or uncompressed with
 * filler for pixels. The coded path makes one row at a time, splits it into runs and absolute
 * runs, and collects all the codes before any header is written, because the headers hold sizes
 * known only then. The uncompressed path works out its size from the header fields alone.
 */
#include "CraftedBmp.h"

#include "ByteWriter.h"

#include <algorithm>

namespace orvik::test {

namespace {

// The file header and the information header; a colour table, where there is one, comes after
// them.
constexpr std::uint32_t kHeadersBytes = 14 + 40;

// On the left, six neighbours share a value that goes up by one with each row. The shift leaves
// the noise at most 25 bits, so it stays positive as an int and the remainder is a valid colour.
std::uint8_t pixelAt(int x, int y, int width, int colours) {
    const std::uint32_t noise = std::uint32_t(x * 2654435761u) ^ std::uint32_t(y * 40503u);
    return std::uint8_t((x < width / 2 ? x / 6 + y : int(noise >> 7)) % colours);
}

// The length of the run of equal pixels from `at`, at most 255.
int runFrom(const std::vector<std::uint8_t>& row, int at) {
    // A run holds at least the pixel at its start, and stops at 255 because its count is stored in
    // one byte.
    int end = at + 1;
    while (end < int(row.size()) && end - at < 255 && row[end] == row[at]) {
        ++end;
    }
    return end - at;
}

void appendRun(Bytes& out, int count, std::uint8_t value, bool fourBits) {
    out.push_back(std::uint8_t(count));
    // An RLE4 run alternates between the two halves of its byte, so one colour fills both: 5
    // becomes 0x55.
    out.push_back(fourBits ? std::uint8_t(value << 4 | value) : value);
}

// Pixels that are no run of three, stored as they are: two to a byte in RLE4, padded to a
// whole 16-bit word.
void appendAbsolute(Bytes& out, const std::vector<std::uint8_t>& pixels, bool fourBits) {
    // After the zero, counts of 0, 1 and 2 would be read as escape codes, so callers must pass 3
    // to 255 pixels.
    out.push_back(0);
    out.push_back(std::uint8_t(pixels.size()));
    Bytes data;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (!fourBits) {
            data.push_back(pixels[i]);
        } else if (i % 2 == 0) {
            data.push_back(std::uint8_t(pixels[i] << 4));
        } else {
            data.back() = std::uint8_t(data.back() | pixels[i]);
        }
    }
    // Five RLE4 pixels take three bytes and get a fourth here; without it a decoder would read the
    // next code one byte off.
    if (data.size() % 2 != 0) {
        data.push_back(0);
    }
    out.insert(out.end(), data.begin(), data.end());
}

// Takes a run wherever three or more pixels are equal and gathers the rest until such a run
// begins. The row 1 2 3 9 9 9 gives an absolute run of three and a run of three 9s, while a
// leftover 1 2 is too short for an absolute run and becomes two runs of one.
void appendRow(Bytes& out, const std::vector<std::uint8_t>& row, bool fourBits) {
    int x = 0;
    while (x < int(row.size())) {
        const int run = runFrom(row, x);
        if (run >= 3) {
            appendRun(out, run, row[x], fourBits);
            x += run;
            continue;
        }
        std::vector<std::uint8_t> literal;
        while (x < int(row.size()) && literal.size() < 255 && runFrom(row, x) < 3) {
            literal.push_back(row[x++]);
        }
        if (literal.size() >= 3) {
            appendAbsolute(out, literal, fourBits);
        } else {
            for (const std::uint8_t pixel : literal) {
                appendRun(out, 1, pixel, fourBits);
            }
        }
    }
}

} // namespace

Bytes craftRleBmp(const RleBmpRecipe& recipe) {
    const bool fourBits = recipe.bitsPerPixel == 4;
    const int colours = 1 << recipe.bitsPerPixel;
    const int rows = recipe.rowsCoded.value_or(recipe.height);
    Bytes data;
    for (int y = 0; y < rows; ++y) {
        std::vector<std::uint8_t> row(std::size_t(recipe.width));
        for (int x = 0; x < recipe.width; ++x) {
            row[std::size_t(x)] = pixelAt(x, y, recipe.width, colours);
        }
        appendRow(data, row, fourBits);
        // Compared with the full height, not the rows coded: with 15 rows of 150, the fifteenth
        // still ends with an end-of-line code.
        const bool last = y + 1 == recipe.height;
        data.insert(data.end(), {0, std::uint8_t(last ? 1 : 0)});
    }
    if (recipe.rowsCoded && recipe.endOfBitmapEarly) {
        data.insert(data.end(), {0, 1});
    }

    // Four bytes a colour: the data starts at 54 + 1024 = 1078 for RLE8 and at 54 + 64 = 118 for
    // RLE4.
    const std::uint32_t paletteBytes = 4u * std::uint32_t(colours);
    const std::uint32_t dataAt = kHeadersBytes + paletteBytes;
    Bytes out{'B', 'M'};
    appendLe(out, dataAt + std::uint32_t(data.size()), 4);
    appendLe(out, 0, 4);
    appendLe(out, dataAt, 4);
    appendLe(out, 40, 4);
    appendLe(out, std::uint32_t(recipe.width), 4);
    appendLe(out, std::uint32_t(recipe.height), 4);
    appendLe(out, 1, 2);
    appendLe(out, std::uint32_t(recipe.bitsPerPixel), 2);
    appendLe(out, fourBits ? 2 : 1, 4); // RLE4 or RLE8
    appendLe(out, recipe.sizeField ? std::uint32_t(data.size()) : 0, 4);
    appendLe(out, 2835, 4);
    appendLe(out, 2835, 4);
    appendLe(out, 0, 4); // every colour of the depth
    appendLe(out, 0, 4);
    for (int i = 0; i < colours; ++i) {
        out.insert(out.end(),
                   {std::uint8_t(i * 15), std::uint8_t(255 - i), std::uint8_t(i * 7), 0});
    }
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes craftStoredBmp(const StoredBmpRecipe& recipe) {
    // Rows are padded to 32 bits: 33 pixels of 24 bits are 792 bits, or 99 bytes, and take 100.
    const std::uint64_t rowBytes =
        (std::uint64_t(recipe.width) * recipe.bitsPerPixel + 31) / 32 * 4;
    // With the top bit set the height is negative, and subtracting from zero gives its size:
    // 0xFFFFFFF0 is 16 rows.
    const std::uint32_t rows =
        (recipe.height & 0x8000'0000u) != 0 ? 0u - recipe.height : recipe.height;
    const std::uint64_t data = recipe.pixelBytes.value_or(rowBytes * rows);
    Bytes out{'B', 'M'};
    appendLe(out, kHeadersBytes + data, 4);
    appendLe(out, 0, 4);
    appendLe(out, kHeadersBytes, 4);
    appendLe(out, 40, 4);
    appendLe(out, recipe.width, 4);
    appendLe(out, recipe.height, 4);
    appendLe(out, 1, 2);
    appendLe(out, recipe.bitsPerPixel, 2);
    appendLe(out, 0, 4); // uncompressed
    appendLe(out, data, 4);
    // Zeroes the 16 header bytes that follow the fields written so far.
    out.resize(kHeadersBytes, 0);
    out.resize(kHeadersBytes + data, 0x7F);
    return out;
}

} // namespace orvik::test
