#include "LargestIcoImage.h"

#include "ByteView.h"
#include "FileNumbers.h"

#include <array>

namespace orvik::checks {

namespace {

constexpr std::size_t kCountAt = 4;
constexpr std::size_t kEntriesAt = 6;
constexpr std::size_t kEntryBytes = 16;
// A width or height of 0 in the directory stands for 256.
constexpr std::uint32_t kFullSide = 256;

constexpr std::array<std::uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct Entry {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t bytes = 0;
    std::uint32_t offset = 0;
};

bool readEntry(const ByteView& in, std::size_t at, Entry& entry) {
    if (!in.u8(at, entry.width) || !in.u8(at + 1, entry.height) ||
        !in.u16(at + 6, entry.bitsPerPixel) || !in.u32(at + 8, entry.bytes) ||
        !in.u32(at + 12, entry.offset)) {
        return false;
    }
    entry.width = entry.width == 0 ? kFullSide : entry.width;
    entry.height = entry.height == 0 ? kFullSide : entry.height;
    return true;
}

bool larger(const Entry& a, const Entry& b) {
    const std::uint64_t areaA = std::uint64_t(a.width) * a.height;
    const std::uint64_t areaB = std::uint64_t(b.width) * b.height;
    return areaA != areaB ? areaA > areaB : a.bitsPerPixel > b.bitsPerPixel;
}

// The size the image data says it has: a PNG's header, or a bitmap header whose height counts
// the colour rows and the mask rows together.
bool readImageSize(std::span<const std::uint8_t> bytes, const Entry& entry, IcoImage& image) {
    const ByteView in(bytes, ByteOrder::LittleEndian);
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    if (in.startsWith(entry.offset, kPngSignature)) {
        image.pngHeader = readPngHeader(bytes.subspan(entry.offset, entry.bytes));
        if (!image.pngHeader) {
            return false;
        }
        width = image.pngHeader->width;
        height = image.pngHeader->height;
        image.png = true;
        image.bitsPerChannel = image.pngHeader->bitDepth;
    } else {
        if (!in.u32(entry.offset + 4, width) || !in.u32(entry.offset + 8, height)) {
            return false;
        }
        height = magnitudeOf(height) / 2;
        width = magnitudeOf(width);
    }
    constexpr std::uint32_t kLargestSide = 1u << 30;
    if (width > kLargestSide || height > kLargestSide) {
        return false;
    }
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    return true;
}

} // namespace

std::optional<IcoImage> largestIcoImage(std::span<const std::uint8_t> bytes) {
    const ByteView in(bytes, ByteOrder::LittleEndian);
    std::uint32_t count = 0;
    if (!in.u16(kCountAt, count) || count == 0) {
        return std::nullopt;
    }
    Entry best;
    IcoImage image;
    for (std::uint32_t i = 0; i < count; ++i) {
        Entry entry;
        if (!readEntry(in, kEntriesAt + i * kEntryBytes, entry)) {
            return std::nullopt;
        }
        if (i == 0 || larger(entry, best)) {
            best = entry;
            image.index = static_cast<int>(i);
        }
    }
    if (!in.has(best.offset, best.bytes) || !readImageSize(bytes, best, image)) {
        return std::nullopt;
    }
    return image;
}

} // namespace orvik::checks
