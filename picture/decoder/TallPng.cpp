/*
 * Decodes PNG bytes held in memory through libpng when a side exceeds 1,000,000 pixels. Both entry
 * points first let tallSides() take the sides straight from the header, then hand them to
 * PngReading as the library's limits. From there libpng pulls its input through readFrom(), and an
 * error while reading jumps by way of stop() to the entry point's setjmp, which returns empty. The
 * order matters: prepare() comes before png_read_info(), and the setjmp before any reading.
 */
#include "TallPng.h"

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstring>
#include <vector>

#include <png.h>

namespace orvik {

namespace {

// The PNG library's own limit on each side, unless told otherwise.
constexpr std::uint32_t kLibraryDefaultSide = 1'000'000;
constexpr std::size_t kSizesAt = 16; // the signature, then IHDR's length and type

struct Source {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

void readFrom(png_structp png, png_bytep into, png_size_t count) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    // Compared with what is left rather than by adding, so a huge count cannot wrap round; `at`
    // never passes the end, so the subtraction cannot either. png_error() does not return.
    if (count > source->bytes.size() - source->at) {
        png_error(png, "the file ends too soon");
    }
    std::memcpy(into, source->bytes.data() + source->at, count);
    source->at += count;
}

void quietly(png_structp, png_const_charp) {}

// libpng requires an error handler that never comes back; the message is dropped, and the caller
// sees only an empty result.
[[noreturn]] void stop(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// The caller must have checked that four bytes start at `at`: 00 0F 42 41 gives 1,000,001, the
// first side over the limit.
std::uint32_t bigEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 |
           std::uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

// A read struct for the bytes, whose limits are the picture's own sides; the library's limit
// of 2³¹ − 1 a side still holds.
class PngReading {
public:
    explicit PngReading(std::span<const std::uint8_t> bytes) : source_{bytes} {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, stop, quietly);
        if (png_ != nullptr) {
            info_ = png_create_info_struct(png_);
        }
    }
    ~PngReading() { png_destroy_read_struct(&png_, info_ != nullptr ? &info_ : nullptr, nullptr); }
    PngReading(const PngReading&) = delete;
    PngReading& operator=(const PngReading&) = delete;

    bool ready() const { return png_ != nullptr && info_ != nullptr; }
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }
    void prepare(std::uint32_t width, std::uint32_t height) {
        // libpng keeps this address, so the object must stay where it is while reading.
        png_set_read_fn(png_, &source_, readFrom);
        png_set_user_limits(png_, width, height);
    }

private:
    Source source_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

// The header's sides, when the file starts as a PNG does and one of them is over the
// library's default.
std::optional<std::pair<std::uint32_t, std::uint32_t>>
tallSides(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kSizesAt + 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
        return std::nullopt;
    }
    const std::uint32_t width = bigEndian32(bytes, kSizesAt);
    const std::uint32_t height = bigEndian32(bytes, kSizesAt + 4);
    if (width <= kLibraryDefaultSide && height <= kLibraryDefaultSide) {
        return std::nullopt;
    }
    return std::pair{width, height};
}

bool hasAlpha(png_structp png, png_infop info) {
    return (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0 ||
           png_get_valid(png, info, PNG_INFO_tRNS) != 0;
}

} // namespace

std::optional<TallPng> readTallPngHeader(std::span<const std::uint8_t> bytes) {
    const auto sides = tallSides(bytes);
    if (!sides) {
        return std::nullopt;
    }
    PngReading reading(bytes);
    if (!reading.ready()) {
        return std::nullopt;
    }
    reading.prepare(sides->first, sides->second);
    TallPng header{sides->first, sides->second};
    // Reached a second time, with 1, when stop() jumps; `reading` was built before it, so the
    // return still frees libpng's structs.
    if (setjmp(png_jmpbuf(reading.png())) != 0) {
        return std::nullopt;
    }
    png_read_info(reading.png(), reading.info());
    header.alpha = hasAlpha(reading.png(), reading.info());
    return header;
}

QImage readTallPng(std::span<const std::uint8_t> bytes) {
    const auto sides = tallSides(bytes);
    if (!sides) {
        return {};
    }
    PngReading reading(bytes);
    if (!reading.ready()) {
        return {};
    }
    reading.prepare(sides->first, sides->second);
    QImage picture;
    std::vector<png_bytep> rows;
    png_structp png = reading.png();
    png_infop info = reading.info();
    if (setjmp(png_jmpbuf(png)) != 0) {
        return {};
    }
    png_read_info(png, info);
    // Asked before the transformations below, while `info` still describes the file as stored.
    const bool alpha = hasAlpha(png, info);
    // Every kind as 8-bit blue, green, red and alpha: Qt's 32 bits on a little-endian machine.
    static_assert(std::endian::native == std::endian::little);
    // Palettes become RGB, small greys 8 bits and tRNS an alpha channel; the filler then gives
    // opaque pixels four bytes too.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    if (!alpha) {
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    picture = QImage(int(png_get_image_width(png, info)), int(png_get_image_height(png, info)),
                     alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // Rows are written straight into the image, so libpng's row must fill a scan line exactly: a
    // width of 1,000,001 needs 4,000,004 bytes in both.
    if (picture.isNull() || png_get_rowbytes(png, info) != std::size_t(picture.bytesPerLine())) {
        return {};
    }
    rows.resize(std::size_t(picture.height()));
    for (int y = 0; y < picture.height(); ++y) {
        rows[std::size_t(y)] = picture.scanLine(y);
    }
    png_read_image(png, rows.data());
    return picture;
}

} // namespace orvik
