#include "BmpRunLengths.h"

#include "ByteView.h"

#include <algorithm>

namespace orvik::checks {

namespace {

// The second byte after a zero first byte.
constexpr std::uint32_t kEndOfLine = 0;
constexpr std::uint32_t kEndOfBitmap = 1;
constexpr std::uint32_t kDelta = 2; // then the steps right and up, a byte each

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
    ByteCursor in(ByteView(data, ByteOrder::LittleEndian));
    // Every code takes two bytes at least, so the walk ends within the data.
    while (row < rows) {
        std::uint32_t count = 0;
        std::uint32_t code = 0;
        if (!in.u8(count) || !in.u8(code)) {
            return false;
        }
        if (count != 0) {
            continue; // a run of `count` pixels of one value (RLE4: two alternating values)
        }
        switch (code) {
        case kEndOfLine:
            ++row;
            break;
        case kEndOfBitmap:
            return row >= lastRow;
        case kDelta: {
            std::uint32_t right = 0;
            std::uint32_t up = 0;
            if (!in.u8(right) || !in.u8(up)) {
                return false;
            }
            // A step beyond the last row stops at it, as Qt's reader does.
            row = std::min(row + up, lastRow);
            break;
        }
        default:
            if (!in.skip(absoluteRunBytes(code, coding))) {
                return false;
            }
        }
    }
    return true;
}

} // namespace orvik::checks
