/*
 * Grows a BMP's info header to 108 bytes in a copy of the file. The header's size decides first
 * whether there is anything to do. The copy is then built in file order, old header, zeros,
 * remaining bytes, and only after that are the sizes and the offset that the insertion made stale
 * overwritten in place.
 */
#include "BmpHeaderVersions.h"

#include "ByteView.h"

#include <algorithm>

namespace orvik::checks {

namespace {

constexpr std::size_t kFileSizeAt = 2;
constexpr std::size_t kDataOffsetAt = 10;
constexpr std::size_t kInfoHeaderAt = 14;
constexpr std::uint32_t kRgbMasksHeaderBytes = 52;
constexpr std::uint32_t kAlphaMaskHeaderBytes = 56;
constexpr std::uint32_t kVersion4HeaderBytes = 108;

void putLe32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

} // namespace

std::optional<std::vector<std::uint8_t>> withVersion4Header(std::span<const std::uint8_t> bytes) {
    const ByteView in(bytes, ByteOrder::LittleEndian);
    std::uint32_t headerBytes = 0;
    std::uint32_t fileSize = 0;
    std::uint32_t dataOffset = 0;
    // The last test proves that the whole header is there, so the iterator arithmetic below stays
    // within the input.
    if (!in.u32(kInfoHeaderAt, headerBytes) ||
        (headerBytes != kRgbMasksHeaderBytes && headerBytes != kAlphaMaskHeaderBytes) ||
        !in.u32(kFileSizeAt, fileSize) || !in.u32(kDataOffsetAt, dataOffset) ||
        !in.has(kInfoHeaderAt, headerBytes)) {
        return std::nullopt;
    }
    const std::size_t headerEnd = kInfoHeaderAt + headerBytes;
    // A 52-byte header ends at 66 and gains 56 bytes, so pixel data at 66 moves to 122.
    const std::uint32_t added = kVersion4HeaderBytes - headerBytes;
    std::vector<std::uint8_t> rewritten;
    rewritten.reserve(bytes.size() + added);
    rewritten.insert(rewritten.end(), bytes.begin(), bytes.begin() + std::ptrdiff_t(headerEnd));
    // A header of RGB masks only has no alpha mask: 0, as version 4 says for none.
    rewritten.resize(kInfoHeaderAt + kVersion4HeaderBytes, 0);
    rewritten.insert(rewritten.end(), bytes.begin() + std::ptrdiff_t(headerEnd), bytes.end());
    putLe32(rewritten, kInfoHeaderAt, kVersion4HeaderBytes);
    // Offsets past the header move with what follows it; the numbers are the file's own, so
    // they are kept within 32 bits.
    const auto moved = [added](std::uint32_t offset) {
        return static_cast<std::uint32_t>(
            std::min<std::uint64_t>(UINT32_MAX, std::uint64_t(offset) + added));
    };
    putLe32(rewritten, kFileSizeAt, moved(fileSize));
    // An offset that points into the headers, 0 included, stays as it is: the bytes there have not
    // moved.
    if (dataOffset >= headerEnd) {
        putLe32(rewritten, kDataOffsetAt, moved(dataOffset));
    }
    return rewritten;
}

} // namespace orvik::checks
