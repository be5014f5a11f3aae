#include "ContentKind.h"

#include "ByteView.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>

namespace orvik::checks {

namespace {

using Bytes = std::span<const std::uint8_t>;

// "BM" alone starts many files; the size of the header that follows tells a bitmap apart.
bool isBmp(const ByteView& in) {
    constexpr std::size_t kInfoHeaderAt = 14;
    std::uint32_t infoHeaderSize = 0;
    if (!in.startsWith(0, "BM") || !in.u32(kInfoHeaderAt, infoHeaderSize)) {
        return false;
    }
    constexpr std::array<std::uint32_t, 6> kInfoHeaderSizes{12, 40, 52, 56, 108, 124};
    return std::ranges::find(kInfoHeaderSizes, infoHeaderSize) != kInfoHeaderSizes.end();
}

bool isWebP(const ByteView& in) { return in.startsWith(0, "RIFF") && in.startsWith(8, "WEBP"); }

// An icon directory: reserved 0, type 1 (2 would be a cursor), at least one image.
bool isIco(const ByteView& in) {
    std::uint32_t images = 0;
    return in.startsWith(0, std::string_view("\0\0\1\0", 4)) && in.u16(4, images) && images != 0;
}

// Text that opens an SVG element near its start, after any byte-order mark, XML declaration,
// comments or doctype.
bool isSvg(Bytes bytes) {
    constexpr std::size_t kLookAhead = 4096;
    const Bytes start = bytes.first(std::min(bytes.size(), kLookAhead));
    std::size_t at = ByteView(start, ByteOrder::LittleEndian).startsWith(0, "\xEF\xBB\xBF") ? 3 : 0;
    while (at < start.size() && std::isspace(start[at])) {
        ++at;
    }
    if (at == start.size() || start[at] != '<') {
        return false;
    }
    constexpr std::string_view kElement = "<svg";
    return std::search(start.begin() + static_cast<std::ptrdiff_t>(at), start.end(),
                       kElement.begin(), kElement.end(),
                       [](std::uint8_t b, char c) { return std::tolower(b) == c; }) != start.end();
}

} // namespace

ContentKind contentKind(Bytes bytes) {
    const ByteView in(bytes, ByteOrder::LittleEndian);
    if (in.startsWith(0, "\xFF\xD8\xFF")) {
        return {PictureFormat::Jpeg};
    }
    if (in.startsWith(0, "\x89PNG\r\n\x1A\n")) {
        return {PictureFormat::Png};
    }
    if (in.startsWith(0, "GIF87a") || in.startsWith(0, "GIF89a")) {
        return {PictureFormat::Gif};
    }
    if (isBmp(in)) {
        return {PictureFormat::Bmp};
    }
    if (isWebP(in)) {
        return {PictureFormat::WebP};
    }
    // Classic TIFF, and BigTIFF's 64-bit offsets ("+"), which the TIFF reader reads as well.
    if (in.startsWith(0, std::string_view("II*\0", 4)) ||
        in.startsWith(0, std::string_view("MM\0*", 4)) ||
        in.startsWith(0, std::string_view("II+\0", 4)) ||
        in.startsWith(0, std::string_view("MM\0+", 4))) {
        return {PictureFormat::Tiff};
    }
    if (isIco(in)) {
        return {PictureFormat::Ico};
    }
    if (in.startsWith(0, "\x8AMNG\r\n\x1A\n") || in.startsWith(0, "\x8BJNG\r\n\x1A\n")) {
        return {std::nullopt, RefusedKind::Animation};
    }
    if (isSvg(bytes)) {
        return {std::nullopt, RefusedKind::Drawing};
    }
    if (in.startsWith(0, "\x1F\x8B")) {
        return {std::nullopt, RefusedKind::Compressed};
    }
    return {};
}

} // namespace orvik::checks
