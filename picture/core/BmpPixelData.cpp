#include "BmpPixelData.h"

#include "ByteView.h"

#include <cstdlib>

namespace orvik {

namespace {

constexpr std::size_t kDataOffsetAt = 10;
constexpr std::size_t kInfoHeaderAt = 14;
constexpr std::uint32_t kCoreHeaderBytes = 12;

// Compression codes whose pixel data has the size of the rows, uncompressed.
bool rowsAreStored(std::uint32_t compression) {
    constexpr std::uint32_t kRgb = 0;
    constexpr std::uint32_t kBitFields = 3;
    constexpr std::uint32_t kAlphaBitFields = 6;
    return compression == kRgb || compression == kBitFields || compression == kAlphaBitFields;
}

} // namespace

bool bmpPixelDataIsWhole(std::span<const std::uint8_t> bytes) {
    const ByteView in(bytes);
    std::uint32_t dataOffset = 0;
    std::uint32_t headerBytes = 0;
    if (!in.le32(kDataOffsetAt, dataOffset) || !in.le32(kInfoHeaderAt, headerBytes)) {
        return false;
    }
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t compression = 0;
    std::uint32_t storedBytes = 0;
    if (headerBytes == kCoreHeaderBytes) {
        if (!in.le16(kInfoHeaderAt + 4, width) || !in.le16(kInfoHeaderAt + 6, height) ||
            !in.le16(kInfoHeaderAt + 10, bitsPerPixel)) {
            return false;
        }
    } else if (!in.le32(kInfoHeaderAt + 4, width) || !in.le32(kInfoHeaderAt + 8, height) ||
               !in.le16(kInfoHeaderAt + 14, bitsPerPixel) ||
               !in.le32(kInfoHeaderAt + 16, compression) ||
               !in.le32(kInfoHeaderAt + 20, storedBytes)) {
        return false;
    }
    std::uint64_t needed = 0;
    if (rowsAreStored(compression)) {
        // Rows are padded to whole 32-bit words; a negative height stores them top down.
        const std::uint64_t rowBytes = (std::uint64_t(width) * bitsPerPixel + 31) / 32 * 4;
        needed = rowBytes * std::uint64_t(std::abs(static_cast<std::int32_t>(height)));
    } else {
        // Run-length coded data is as long as the header says.
        needed = storedBytes;
    }
    return dataOffset + needed <= bytes.size();
}

} // namespace orvik
