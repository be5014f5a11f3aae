#include "BmpPixelData.h"

#include "BmpRunLengths.h"
#include "ByteView.h"
#include "FileNumbers.h"

namespace orvik::checks {

namespace {

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::size_t kDataOffsetAt = 10;
constexpr std::size_t kInfoHeaderAt = kFileHeaderBytes;
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kOs2HeaderBytes = 64;
constexpr std::uint32_t kVersion4HeaderBytes = 108;
constexpr std::uint32_t kVersion5HeaderBytes = 124;

constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRunLength8 = 1;
constexpr std::uint32_t kRunLength4 = 2;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;

// Compression codes whose pixel data has the size of the rows, uncompressed.
bool rowsAreStored(std::uint32_t compression) {
    return compression == kRgb || compression == kBitFields || compression == kAlphaBitFields;
}

struct BmpHeader {
    std::uint32_t dataOffset = 0;
    std::uint32_t headerBytes = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0; // signed: negative for rows stored top down
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t compression = kRgb;
    std::uint32_t storedBytes = 0;
    std::uint32_t coloursUsed = 0;
};

bool readHeader(const ByteView& in, BmpHeader& h) {
    if (!in.u32(kDataOffsetAt, h.dataOffset) || !in.u32(kInfoHeaderAt, h.headerBytes)) {
        return false;
    }
    // Qt's reader takes the headers of Windows (versions 3, 4 and 5) and of OS/2 2.x in full,
    // and any other size as the oldest header, of 16-bit numbers and no compression.
    const bool full = h.headerBytes == kInfoHeaderBytes || h.headerBytes == kOs2HeaderBytes ||
                      h.headerBytes == kVersion4HeaderBytes ||
                      h.headerBytes == kVersion5HeaderBytes;
    if (!full) {
        std::uint32_t height = 0;
        if (!in.u16(kInfoHeaderAt + 4, h.width) || !in.u16(kInfoHeaderAt + 6, height) ||
            !in.u16(kInfoHeaderAt + 10, h.bitsPerPixel)) {
            return false;
        }
        // A signed 16-bit height, widened to 32 bits.
        h.height = (height & 0x8000u) != 0 ? height | 0xFFFF'0000u : height;
        return true;
    }
    return in.u32(kInfoHeaderAt + 4, h.width) && in.u32(kInfoHeaderAt + 8, h.height) &&
           in.u16(kInfoHeaderAt + 14, h.bitsPerPixel) &&
           in.u32(kInfoHeaderAt + 16, h.compression) && in.u32(kInfoHeaderAt + 20, h.storedBytes) &&
           in.u32(kInfoHeaderAt + 32, h.coloursUsed);
}

// Where Qt's reader starts on the pixel data: after the colour table, or further on where the
// header's offset points there; an offset into the headers is taken for a bogus one.
std::uint64_t pixelDataStart(const BmpHeader& h) {
    const std::uint64_t colourTableAt =
        kFileHeaderBytes +
        (h.headerBytes >= kVersion4HeaderBytes ? kInfoHeaderBytes : h.headerBytes);
    const std::uint64_t colours = h.coloursUsed != 0 ? h.coloursUsed : 1u << h.bitsPerPixel;
    const std::uint64_t colourTableEnd = colourTableAt + colours * 4;
    const bool offsetIsSigned = (h.dataOffset & 0x8000'0000u) != 0;
    return offsetIsSigned ? colourTableEnd : std::max<std::uint64_t>(h.dataOffset, colourTableEnd);
}

bool runLengthsAreWhole(std::span<const std::uint8_t> bytes, const BmpHeader& h) {
    // Qt's reader takes RLE8 in 8-bit files only and RLE4 in 4-bit ones, with 256 colours at most.
    const bool eight = h.compression == kRunLength8;
    if (h.bitsPerPixel != (eight ? 8u : 4u) || h.coloursUsed > 256) {
        return false;
    }
    const std::uint64_t start = pixelDataStart(h);
    if (start > bytes.size()) {
        return false;
    }
    // The data runs to the end of the file whatever the header's size of it says, as the
    // reader reads it.
    return runLengthsReachLastRow(bytes.subspan(start), magnitudeOf(h.height),
                                  eight ? RunLengthCoding::EightBits : RunLengthCoding::FourBits);
}

} // namespace

bool bmpPixelDataIsWhole(std::span<const std::uint8_t> bytes) {
    const ByteView in(bytes, ByteOrder::LittleEndian);
    BmpHeader h;
    if (!readHeader(in, h)) {
        return false;
    }
    if (h.compression == kRunLength8 || h.compression == kRunLength4) {
        return runLengthsAreWhole(bytes, h);
    }
    std::uint64_t needed = h.storedBytes;
    if (rowsAreStored(h.compression)) {
        // Rows are padded to whole 32-bit words.
        const std::uint64_t rowBytes = (std::uint64_t(h.width) * h.bitsPerPixel + 31) / 32 * 4;
        const std::optional<std::uint64_t> rows = product(rowBytes, magnitudeOf(h.height));
        if (!rows) {
            return false;
        }
        needed = *rows;
    }
    return in.has(h.dataOffset, needed);
}

} // namespace orvik::checks
