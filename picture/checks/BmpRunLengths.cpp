#include "BmpRunLengths.h"

#include <algorithm>

namespace orvik::checks {

namespace {

// The second byte after a zero first byte.
constexpr std::uint8_t kEndOfLine = 0;
constexpr std::uint8_t kEndOfBitmap = 1;
constexpr std::uint8_t kDelta = 2; // then the steps right and up, a byte each

// The bytes of an absolute run of `pixels` pixels, which is padded to a whole 16-bit word.
std::size_t absoluteRunBytes(std::size_t pixels, RunLengthCoding coding) {
    const std::size_t bytes = coding == RunLengthCoding::EightBits ? pixels : (pixels + 1) / 2;
    return bytes + bytes % 2;
}

} // namespace

bool runLengthsReachLastRow(std::span<const std::uint8_t> data, std::uint32_t rows,
                            RunLengthCoding coding) {
    if (rows == 0) {
        return true;
    }
    const std::uint64_t lastRow = rows - 1;
    std::uint64_t row = 0;
    std::size_t at = 0;
    // Every code takes two bytes at least, so the walk ends within the data.
    while (row < rows) {
        if (data.size() - at < 2) {
            return false;
        }
        const std::uint8_t count = data[at];
        const std::uint8_t code = data[at + 1];
        at += 2;
        if (count != 0) {
            continue; // a run of `count` pixels of one value (RLE4: two alternating values)
        }
        switch (code) {
        case kEndOfLine:
            ++row;
            break;
        case kEndOfBitmap:
            return row >= lastRow;
        case kDelta:
            if (data.size() - at < 2) {
                return false;
            }
            // A step beyond the last row stops at it, as Qt's reader does.
            row = std::min(row + data[at + 1], lastRow);
            at += 2;
            break;
        default: {
            const std::size_t bytes = absoluteRunBytes(code, coding);
            if (data.size() - at < bytes) {
                return false;
            }
            at += bytes;
        }
        }
    }
    return true;
}

} // namespace orvik::checks
