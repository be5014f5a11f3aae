// Formats told apart by content alone: every signature Orvik reads or refuses, and near misses.
#include "ContentKind.h"

#include "CraftedBmp.h"
#include "CraftedIco.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

using namespace orvik;
using namespace orvik::checks;
using namespace orvik::test;

namespace {

// Every byte of the literal, zeros included.
template <std::size_t N> Bytes bytesOf(const char (&text)[N]) { return Bytes(text, text + N - 1); }

// The start of a file and the answer expected for it. An empty format means the content is
// refused, and a case that then leaves out the last field expects Unknown. The name becomes part
// of a test's name, so it must be unique and made of letters, digits and underscores.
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
    // The bytes are passed without a file name, so the answer can rest on nothing else.
    const ContentKind kind = contentKind(c.start);
    EXPECT_EQ(kind.format, c.format);
    // The reason for a refusal is compared only where no format is expected, so cases with a
    // format do not pin it down.
    if (!c.format) {
        EXPECT_EQ(kind.refused, c.refused);
    }
}

using F = PictureFormat;
using R = RefusedKind;
// The near misses share bytes with a format that is read: bm_text opens with the two BMP letters,
// riff_wave has the RIFF container but WAVE at byte 8 where the other has WEBP, and cursor has
// type 2 where an icon has 1. The empty directory has the icon type but a count of 0. The second
// SVG case puts a byte order mark, white space, a declaration and a comment before a tag in
// capitals, so a match at byte 0 alone would miss it.
INSTANTIATE_TEST_SUITE_P(
    Signatures, ContentKindOf,
    testing::Values(Content{"jpeg", {0xFF, 0xD8, 0xFF, 0xE0}, F::Jpeg},
                    Content{"png", pngHeader(1, 1), F::Png},
                    Content{"gif87", bytesOf("GIF87a\1\0\1\0"), F::Gif},
                    Content{"gif89", bytesOf("GIF89a\1\0\1\0"), F::Gif},
                    Content{"bmp", craftStoredBmp({2, 2, 24, {}}), F::Bmp},
                    Content{"bm_text", bytesOf("BMW is not a bitmap at all"), std::nullopt},
                    Content{"webp", bytesOf("RIFF\x10\0\0\0WEBPVP8L"), F::WebP},
                    Content{"riff_wave", bytesOf("RIFF\x10\0\0\0WAVEfmt "), std::nullopt},
                    Content{"tiff_intel", Bytes{'I', 'I', 42, 0, 8, 0, 0, 0}, F::Tiff},
                    Content{"tiff_motorola", Bytes{'M', 'M', 0, 42, 0, 0, 0, 8}, F::Tiff},
                    Content{"bigtiff_intel", Bytes{'I', 'I', 43, 0, 8, 0, 0, 0}, F::Tiff},
                    Content{"bigtiff_motorola", Bytes{'M', 'M', 0, 43, 0, 8, 0, 0}, F::Tiff},
                    Content{"ico", craftIco({{16, icoBitmapHeader(16, 16)}}), F::Ico},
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

} // namespace
