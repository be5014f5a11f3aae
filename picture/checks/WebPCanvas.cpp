#include "WebPCanvas.h"

#include "ByteView.h"

#include <array>

namespace orvik::checks {

namespace {

// "RIFF", the size, "WEBP", then the first chunk's tag, size and data.
constexpr std::size_t kFirstChunkAt = 12;
constexpr std::size_t kCanvasAt = kFirstChunkAt + 8 + 4;
constexpr std::uint32_t kExtendedChunkBytes = 10;
constexpr std::array<std::uint8_t, 4> kExtendedTag{'V', 'P', '8', 'X'};

} // namespace

std::optional<WebPCanvas> readWebPCanvas(std::span<const std::uint8_t> bytes) {
    const ByteView in(bytes, ByteOrder::LittleEndian);
    std::uint32_t chunkBytes = 0;
    if (!in.startsWith(kFirstChunkAt, kExtendedTag) || !in.u32(kFirstChunkAt + 4, chunkBytes) ||
        chunkBytes < kExtendedChunkBytes) {
        return std::nullopt;
    }
    // Each side is stored less one, in 24 bits.
    std::uint32_t widthLow = 0;
    std::uint32_t widthHigh = 0;
    std::uint32_t heightLow = 0;
    std::uint32_t heightHigh = 0;
    if (!in.u16(kCanvasAt, widthLow) || !in.u8(kCanvasAt + 2, widthHigh) ||
        !in.u16(kCanvasAt + 3, heightLow) || !in.u8(kCanvasAt + 5, heightHigh)) {
        return std::nullopt;
    }
    return WebPCanvas{(widthLow | (widthHigh << 16)) + 1, (heightLow | (heightHigh << 16)) + 1};
}

} // namespace orvik::checks
