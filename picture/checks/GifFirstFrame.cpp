#include "GifFirstFrame.h"

#include "ByteView.h"
#include "LzwPixelCounter.h"

namespace orvik::checks {

namespace {

constexpr std::size_t kScreenDescriptorAt = 6;
constexpr std::size_t kBlocksAt = 13;
constexpr std::size_t kImageDescriptorBytes = 10;
constexpr std::uint32_t kExtension = 0x21;
constexpr std::uint32_t kImage = 0x2C;
constexpr std::uint32_t kColourTableFlag = 0x80;

std::size_t colourTableBytes(std::uint32_t packed) {
    return (packed & kColourTableFlag) != 0 ? 3u << ((packed & 0x07) + 1) : 0;
}

// Skips a chain of data sub-blocks, each led by its length, up to the empty one that ends it,
// handing each one's bytes to `take` while it wants more.
template <typename Take>
bool skipSubBlocks(std::span<const std::uint8_t> bytes, std::size_t& at, Take take) {
    const ByteView in(bytes, ByteOrder::LittleEndian);
    std::uint32_t length = 0;
    bool taking = true;
    while (in.u8(at, length)) {
        ++at;
        if (length == 0) {
            return true;
        }
        if (const auto block = in.bytes(at, length); taking && block) {
            taking = take(*block);
        }
        at += length;
    }
    return false;
}

bool skipSubBlocks(std::span<const std::uint8_t> bytes, std::size_t& at) {
    return skipSubBlocks(bytes, at, [](std::span<const std::uint8_t>) { return false; });
}

// The image data after a frame's descriptor and colour table: its code size, then its codes.
bool imageDataIsWhole(std::span<const std::uint8_t> bytes, std::size_t at,
                      std::uint64_t framePixels) {
    std::uint32_t codeSize = 0;
    if (!ByteView(bytes, ByteOrder::LittleEndian).u8(at, codeSize)) {
        return false;
    }
    ++at;
    LzwPixelCounter counter(codeSize);
    // Codes past the frame's last pixel change nothing of it: the count stops there.
    const bool terminated = skipSubBlocks(bytes, at, [&](std::span<const std::uint8_t> block) {
        return counter.take(block) && counter.pixels() < framePixels;
    });
    return terminated && counter.pixels() >= framePixels;
}

} // namespace

bool gifFirstFrameIsWhole(std::span<const std::uint8_t> bytes) {
    const ByteView in(bytes, ByteOrder::LittleEndian);
    std::uint32_t screen = 0;
    if (!in.u8(kScreenDescriptorAt + 4, screen)) {
        return false;
    }
    std::size_t at = kBlocksAt + colourTableBytes(screen);
    std::uint32_t block = 0;
    while (in.u8(at, block)) {
        if (block == kExtension) {
            at += 2; // the introducer and the extension's label
            if (!skipSubBlocks(bytes, at)) {
                return false;
            }
        } else if (block == kImage) {
            std::uint32_t width = 0;
            std::uint32_t height = 0;
            std::uint32_t image = 0;
            if (!in.u16(at + 5, width) || !in.u16(at + 7, height) ||
                !in.u8(at + kImageDescriptorBytes - 1, image)) {
                return false;
            }
            // The descriptor and its colour table; the image data follows.
            at += kImageDescriptorBytes + colourTableBytes(image);
            return imageDataIsWhole(bytes, at, std::uint64_t(width) * height);
        } else {
            // The trailer before any frame, or bytes that are no block at all.
            return false;
        }
    }
    return false;
}

} // namespace orvik::checks
