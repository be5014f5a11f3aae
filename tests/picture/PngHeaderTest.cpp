// The PNG header check: what the budget needs of a PNG, read from its header chunk; a header cut
// short or of another chunk is nothing.
#include "PngHeader.h"

#include "ByteWriter.h"
#include "CraftedIco.h"

#include <gtest/gtest.h>

using namespace orvik;
using namespace orvik::checks;
using namespace orvik::test;

namespace {

TEST(PngHeader, ReadsTheHeaderChunk) {
    const std::optional<PngHeader> png = readPngHeader(pngHeader(8, 5'000'000, 16, 4, true));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 8u);
    EXPECT_EQ(png->height, 5'000'000u);
    EXPECT_EQ(png->bitDepth, 16);
    EXPECT_EQ(png->colourType, 4);
    EXPECT_TRUE(png->interlaced);
    EXPECT_FALSE(readPngHeader(pngHeader(8, 8, 8, 2, false))->interlaced);
}

TEST(PngHeader, OnlyAWholeHeaderChunk) {
    const Bytes whole = pngHeader(8, 8);
    EXPECT_FALSE(readPngHeader(cut(whole, whole.size() - 1)));
    Bytes otherChunk = whole;
    otherChunk[12] = 'I', otherChunk[13] = 'D', otherChunk[14] = 'A', otherChunk[15] = 'T';
    EXPECT_FALSE(readPngHeader(otherChunk));
    Bytes notPng = whole;
    notPng[1] = 'Q';
    EXPECT_FALSE(readPngHeader(notPng));
}

} // namespace
