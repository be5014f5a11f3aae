/*
 * Matches the fixed opening bytes of a PNG file, then picks single header fields at constant
 * offsets, giving up at the first mismatch or failed read.
 */
#include "PngHeader.h"

#include "ByteView.h"

#include <array>

namespace orvik::checks {

namespace {

constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::array<std::uint8_t, 4> kHeaderChunk{'I', 'H', 'D', 'R'};
// The chunk's length fills bytes 8 to 11, right after the signature, so its type starts at 12 and
// its data at 16.
constexpr std::size_t kChunkTypeAt = 12;
constexpr std::size_t kHeaderAt = 16;
constexpr std::uint32_t kHeaderBytes = 13;

} // namespace

std::optional<PngHeader> readPngHeader(std::span<const std::uint8_t> bytes) {
    const ByteView in(bytes, ByteOrder::BigEndian);
    std::uint32_t length = 0;
    if (!in.startsWith(0, kSignature) || !in.u32(kSignature.size(), length) ||
        length != kHeaderBytes || !in.startsWith(kChunkTypeAt, kHeaderChunk)) {
        return std::nullopt;
    }
    PngHeader header;
    std::uint32_t depth = 0;
    std::uint32_t colour = 0;
    std::uint32_t interlace = 0;
    // Data bytes 10 and 11, the compression and filter methods, are skipped. Values are passed on
    // as stored, so a caller can receive a width of 0.
    if (!in.u32(kHeaderAt, header.width) || !in.u32(kHeaderAt + 4, header.height) ||
        !in.u8(kHeaderAt + 8, depth) || !in.u8(kHeaderAt + 9, colour) ||
        !in.u8(kHeaderAt + 12, interlace)) {
        return std::nullopt;
    }
    header.bitDepth = static_cast<int>(depth);
    header.colourType = static_cast<int>(colour);
    // Any method but 0 counts as interlaced: the budget takes the slower for what it cannot tell.
    header.interlaced = interlace != 0;
    return header;
}

} // namespace orvik::checks
