// Formats told apart by content alone, and the structure checks that find a GIF, BMP or icon
// file cut short where Qt's readers would say nothing.
#include "BmpPixelData.h"
#include "ContentKind.h"
#include "GifFirstFrame.h"
#include "IcoDirectory.h"
#include "PngHeader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace orvik;
using namespace orvik::checks;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Every byte of the literal, zeros included.
template <std::size_t N> Bytes bytesOf(const char (&text)[N]) { return Bytes(text, text + N - 1); }

// Writes the low byte first: 5000, which is 0x1388, with a `count` of 2 becomes 88 13. Bytes above
// `count` are dropped without notice, and `count` may not exceed 4, as the shift must stay below
// 32.
void appendLe(Bytes& out, std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
        out.push_back(std::uint8_t(value >> (8 * i)));
    }
}

void appendBe32(Bytes& out, std::uint32_t value) {
    for (int i = 3; i >= 0; --i) {
        out.push_back(std::uint8_t(value >> (8 * i)));
    }
}

// A GIF of `width` × `height` with a two-colour table, an extension and one frame whose image
// data comes in `dataBlocks` sub-blocks of 10 bytes: as many as its header needs, not its
// pixels (GifLzwTest has GIFs with real codes).
Bytes gif(int width, int height, int dataBlocks = 2) {
    Bytes out = bytesOf("GIF89a");
    appendLe(out, width, 2);
    appendLe(out, height, 2);
    // The top bit of 0x80 says that a global table follows, and its low three bits, being 0, give
    // 2^(0+1) = 2 colours, hence the 6 bytes below.
    out.insert(out.end(), {0x80, 0, 0});                   // a global table of two colours
    out.insert(out.end(), {0, 0, 0, 255, 255, 255});       // the table
    out.insert(out.end(), {0x21, 0xF9, 4, 0, 0, 0, 0, 0}); // graphic control extension
    out.push_back(0x2C);
    // Left and top of the frame, two bytes each, written as one zero.
    appendLe(out, 0, 4);
    appendLe(out, width, 2);
    appendLe(out, height, 2);
    out.push_back(0);
    out.push_back(2); // the code size
    // Each sub-block is a length byte and that many data bytes, so the default of two takes 22
    // bytes.
    for (int i = 0; i < dataBlocks; ++i) {
        out.push_back(10);
        out.resize(out.size() + 10, 0x55);
    }
    // A sub-block of length 0 ends the image data; the trailer byte then ends the file.
    out.push_back(0);
    out.push_back(0x3B);
    return out;
}

// A negative `height` makes a top-down bitmap; `width` must be positive, as it is cast to unsigned
// for the row size.
Bytes bmp(std::int32_t width, std::int32_t height, int bitsPerPixel = 24) {
    // Rows are padded to a multiple of 4 bytes: 33 pixels of 24 bits are 792 bits, (792 + 31) / 32
    // = 25 words, so 100 bytes, of which 99 hold pixels.
    const std::uint32_t rowBytes = (std::uint32_t(width) * bitsPerPixel + 31) / 32 * 4;
    const std::uint32_t data = rowBytes * std::uint32_t(height < 0 ? -height : height);
    Bytes out = bytesOf("BM");
    // 54 is the 14-byte file header plus the 40-byte info header, and so also the offset of the
    // pixels below.
    appendLe(out, 54 + data, 4);
    appendLe(out, 0, 4);
    appendLe(out, 54, 4);
    appendLe(out, 40, 4);
    appendLe(out, std::uint32_t(width), 4);
    appendLe(out, std::uint32_t(height), 4);
    appendLe(out, 1, 2);
    appendLe(out, bitsPerPixel, 2);
    appendLe(out, 0, 4); // uncompressed
    appendLe(out, data, 4);
    // The fields so far take 38 bytes; the remaining 16 of the info header stay zero.
    out.resize(54, 0);
    out.resize(54 + data, 0x7F);
    return out;
}

// `side` goes into the directory alone. The image in `data` has a header of its own, which may
// state another size.
struct IconEntry {
    int side; // in the directory; 256 is written as 0
    Bytes data;
};

// The 8-byte signature and the header chunk up to its last field, 29 bytes in all: neither the
// chunk's checksum nor any pixel data follows.
Bytes pngHeader(std::uint32_t width, std::uint32_t height, int depth = 8, int colour = 6,
                int interlace = 0) {
    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    appendBe32(out, 13);
    out.insert(out.end(), {'I', 'H', 'D', 'R'});
    appendBe32(out, width);
    appendBe32(out, height);
    out.insert(out.end(),
               {std::uint8_t(depth), std::uint8_t(colour), 0, 0, std::uint8_t(interlace)});
    return out;
}

// A bitmap header as an icon holds it, with no pixel rows behind it. The stored height is doubled:
// 32 is written as 64.
Bytes dibHeader(std::int32_t width, std::int32_t height) {
    Bytes out;
    appendLe(out, 40, 4);
    appendLe(out, std::uint32_t(width), 4);
    appendLe(out, std::uint32_t(height * 2), 4); // colour and mask rows
    out.resize(40, 0);
    return out;
}

// The directory comes first, then the images in the same order, so each offset must be known
// before its image is written.
Bytes ico(const std::vector<IconEntry>& entries) {
    Bytes out{0, 0, 1, 0};
    appendLe(out, std::uint32_t(entries.size()), 2);
    // With three entries the first image starts at 6 + 48 = 54; if it is a 40-byte bitmap header,
    // the second starts at 94.
    std::uint32_t offset = 6 + 16 * std::uint32_t(entries.size());
    for (const IconEntry& entry : entries) {
        out.push_back(std::uint8_t(entry.side & 0xFF));
        out.push_back(std::uint8_t(entry.side & 0xFF));
        out.insert(out.end(), {0, 0, 1, 0, 32, 0});
        appendLe(out, std::uint32_t(entry.data.size()), 4);
        appendLe(out, offset, 4);
        offset += std::uint32_t(entry.data.size());
    }
    for (const IconEntry& entry : entries) {
        out.insert(out.end(), entry.data.begin(), entry.data.end());
    }
    return out;
}

// Takes a copy, so the caller's bytes stay whole for further cuts. A `size` beyond the end would
// add zeros instead of cutting.
Bytes cut(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// One row of the table below. `refused` is compared just when `format` is empty, so rows with a
// format leave it at its default.
struct Content {
    std::string name;
    Bytes start;
    std::optional<PictureFormat> format;
    RefusedKind refused = RefusedKind::Unknown;
};

// gtest shows a case by its name, not as the bytes of its fields.
void PrintTo(const Content& c, std::ostream* os) { *os << c.name; }

class ContentKindOf : public testing::TestWithParam<Content> {};

TEST_P(ContentKindOf, DecidesTheFormat) {
    const Content& c = GetParam();
    const ContentKind kind = contentKind(c.start);
    EXPECT_EQ(kind.format, c.format);
    if (!c.format) {
        EXPECT_EQ(kind.refused, c.refused);
    }
}

using F = PictureFormat;
using R = RefusedKind;
// Each name becomes part of a test's name, so it must be unique and made of letters, digits and
// underscores. Several rows share their first bytes with an accepted format and must still be
// refused: "BMW" begins as a bitmap does, a WAVE file as WebP does, and an icon directory may have
// no entries.
INSTANTIATE_TEST_SUITE_P(
    Signatures, ContentKindOf,
    testing::Values(Content{"jpeg", {0xFF, 0xD8, 0xFF, 0xE0}, F::Jpeg},
                    Content{"png", pngHeader(1, 1), F::Png},
                    Content{"gif87", bytesOf("GIF87a\1\0\1\0"), F::Gif},
                    Content{"gif89", gif(1, 1), F::Gif}, Content{"bmp", bmp(2, 2), F::Bmp},
                    Content{"bm_text", bytesOf("BMW is not a bitmap at all"), std::nullopt},
                    Content{"webp", bytesOf("RIFF\x10\0\0\0WEBPVP8L"), F::WebP},
                    Content{"riff_wave", bytesOf("RIFF\x10\0\0\0WAVEfmt "), std::nullopt},
                    Content{"tiff_intel", Bytes{'I', 'I', 42, 0, 8, 0, 0, 0}, F::Tiff},
                    Content{"tiff_motorola", Bytes{'M', 'M', 0, 42, 0, 0, 0, 8}, F::Tiff},
                    Content{"bigtiff_intel", Bytes{'I', 'I', 43, 0, 8, 0, 0, 0}, F::Tiff},
                    Content{"bigtiff_motorola", Bytes{'M', 'M', 0, 43, 0, 8, 0, 0}, F::Tiff},
                    Content{"ico", ico({{16, dibHeader(16, 16)}}), F::Ico},
                    Content{"empty_icon_directory", Bytes{0, 0, 1, 0, 0, 0}, std::nullopt},
                    Content{"cursor", Bytes{0, 0, 2, 0, 1, 0}, std::nullopt},
                    Content{"mng", Bytes{0x8A, 'M', 'N', 'G', '\r', '\n', 0x1A, '\n'}, std::nullopt,
                            R::Animation},
                    Content{"jng", Bytes{0x8B, 'J', 'N', 'G', '\r', '\n', 0x1A, '\n'}, std::nullopt,
                            R::Animation},
                    Content{"svg", bytesOf("<svg xmlns='http://www.w3.org/2000/svg'/>"),
                            std::nullopt, R::Drawing},
                    Content{
                        "svg_after_bom_declaration_and_comment",
                        bytesOf("\xEF\xBB\xBF\n  <?xml version='1.0'?><!-- x --><SVG width='1'/>"),
                        std::nullopt, R::Drawing},
                    Content{"svgz", Bytes{0x1F, 0x8B, 8, 0}, std::nullopt, R::Compressed},
                    Content{"html", bytesOf("<html><body>no drawing</body></html>"), std::nullopt},
                    Content{"nothing", Bytes{}, std::nullopt},
                    Content{"random", Bytes{0x13, 0x37, 0x42, 0x00, 0xFF}, std::nullopt}),
    [](const testing::TestParamInfo<Content>& info) { return info.param.name; });

// 43 bytes that claim 5000 × 5000 pixels and hold no frame at all.
TEST(GifFirstFrame, ScreenWithoutAFrameIsNotWhole) {
    Bytes screenOnly = gif(5000, 5000);
    // Keeps the 13 bytes of signature and screen, the 6 of the table and the 8 of the extension,
    // which cuts the file just before its image descriptor.
    screenOnly.resize(13 + 6 + 8);
    screenOnly.push_back(0x3B);
    screenOnly.resize(43, 0);
    EXPECT_FALSE(gifFirstFrameIsWhole(screenOnly));
}

TEST(BmpPixelData, WholeOnlyWithEveryRow) {
    // Covers padded rows, top-down rows, less than a byte per pixel and rows that need no padding.
    for (const Bytes& whole : {bmp(33, 20), bmp(33, -20), bmp(7, 5, 1), bmp(5, 3, 32)}) {
        EXPECT_TRUE(bmpPixelDataIsWhole(whole));
        // For the bitmaps 33 pixels wide the missing byte is mere row padding, so padding counts
        // as part of the data too.
        EXPECT_FALSE(bmpPixelDataIsWhole(cut(whole, whole.size() - 1)));
        EXPECT_FALSE(bmpPixelDataIsWhole(cut(whole, whole.size() / 2)));
    }
}

TEST(IcoDirectory, ChoosesTheLargestAndReadsItsOwnSize) {
    // The 256 × 256 entry holds a PNG of 6000 × 5000 pixels: its own header decides.
    const Bytes file =
        ico({{16, dibHeader(16, 16)}, {256, pngHeader(6000, 5000, 16)}, {48, dibHeader(48, 48)}});
    const std::optional<IcoImage> image = largestIcoImage(file);
    ASSERT_TRUE(image);
    // The largest entry stands in the middle, so taking simply the first or the last would fail
    // here.
    EXPECT_EQ(image->index, 1);
    EXPECT_TRUE(image->png);
    EXPECT_EQ(image->width, 6000);
    EXPECT_EQ(image->height, 5000);
    EXPECT_EQ(image->bitsPerChannel, 16);
    ASSERT_TRUE(image->pngHeader);
    EXPECT_EQ(image->pngHeader->colourType, 6);

    // An icon's interlaced PNG is told as interlaced, as a PNG file of its own is.
    const std::optional<IcoImage> interlaced =
        largestIcoImage(ico({{256, pngHeader(4000, 3000, 8, 6, 1)}}));
    ASSERT_TRUE(interlaced && interlaced->pngHeader);
    EXPECT_TRUE(interlaced->pngHeader->interlaced);

    const std::optional<IcoImage> bitmap = largestIcoImage(ico({{32, dibHeader(32, 32)}}));
    ASSERT_TRUE(bitmap);
    EXPECT_FALSE(bitmap->png);
    // The header says 64 rows, colour and mask together; the picture has half of them.
    EXPECT_EQ(bitmap->height, 32);
}

TEST(IcoDirectory, ImageBeyondTheEndIsNothing) {
    const Bytes file = ico({{64, dibHeader(64, 64)}});
    // The file is 6 + 16 + 40 = 62 bytes, and its entry still claims 40 bytes from offset 22 when
    // 61 are left.
    EXPECT_FALSE(largestIcoImage(cut(file, file.size() - 1)));
    // Ends halfway through the 16-byte directory entry.
    EXPECT_FALSE(largestIcoImage(cut(file, 6 + 8)));
    EXPECT_FALSE(largestIcoImage(Bytes{0, 0, 1, 0, 0, 0}));
}

// What the budget needs of a PNG, read from its header chunk; a header cut short or of another
// chunk is nothing.
TEST(PngHeader, ReadsTheHeaderChunk) {
    // 5,000,000 is 0x4C4B40, so a height read in the wrong byte order or cut to 16 bits would
    // show.
    const std::optional<PngHeader> png = readPngHeader(pngHeader(8, 5'000'000, 16, 4, 1));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 8u);
    EXPECT_EQ(png->height, 5'000'000u);
    EXPECT_EQ(png->bitDepth, 16);
    EXPECT_EQ(png->colourType, 4);
    EXPECT_TRUE(png->interlaced);
    EXPECT_FALSE(readPngHeader(pngHeader(8, 8, 8, 2, 0))->interlaced);

    const Bytes whole = pngHeader(8, 8);
    // The byte removed is the interlace field, the last of the 29.
    EXPECT_FALSE(readPngHeader(cut(whole, whole.size() - 1)));
    Bytes otherChunk = whole;
    // The chunk's type stands at offset 12, after the 8-byte signature and the 4-byte length. The
    // length stays 13, so the type alone must cause the refusal.
    otherChunk[12] = 'I', otherChunk[13] = 'D', otherChunk[14] = 'A', otherChunk[15] = 'T';
    EXPECT_FALSE(readPngHeader(otherChunk));
    Bytes notPng = whole;
    notPng[1] = 'Q';
    EXPECT_FALSE(readPngHeader(notPng));
}

} // namespace
