#include "GifFirstFrame.h"

#include "ByteView.h"

namespace orvik {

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

// Skips a chain of data sub-blocks, each led by its length, up to the empty one that ends it.
bool skipSubBlocks(const ByteView& in, std::size_t& at) {
    std::uint32_t length = 0;
    while (in.u8(at, length)) {
        ++at;
        if (length == 0) {
            return true;
        }
        at += length;
    }
    return false;
}

} // namespace

bool gifFirstFrameIsWhole(std::span<const std::uint8_t> bytes) {
    const ByteView in(bytes);
    std::uint32_t screen = 0;
    if (!in.u8(kScreenDescriptorAt + 4, screen)) {
        return false;
    }
    std::size_t at = kBlocksAt + colourTableBytes(screen);
    std::uint32_t block = 0;
    while (in.u8(at, block)) {
        if (block == kExtension) {
            at += 2; // the introducer and the extension's label
            if (!skipSubBlocks(in, at)) {
                return false;
            }
        } else if (block == kImage) {
            std::uint32_t image = 0;
            if (!in.u8(at + kImageDescriptorBytes - 1, image)) {
                return false;
            }
            // The descriptor, its colour table and the code size that starts the image data.
            at += kImageDescriptorBytes + colourTableBytes(image) + 1;
            return skipSubBlocks(in, at);
        } else {
            // The trailer before any frame, or bytes that are no block at all.
            return false;
        }
    }
    return false;
}

} // namespace orvik
