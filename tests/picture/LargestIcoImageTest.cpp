// The icon structure check: the largest image of the directory, with its size as its own data
// says it, and nothing for an image that is not in the file.
#include "LargestIcoImage.h"

#include "ByteWriter.h"
#include "CraftedIco.h"

#include <gtest/gtest.h>

using namespace orvik;
using namespace orvik::checks;
using namespace orvik::test;

namespace {

TEST(LargestIcoImage, ChoosesTheLargestAndReadsItsOwnSize) {
    // The 256 × 256 entry holds a PNG of 6000 × 5000 pixels: its own header decides.
    const Bytes file = craftIco({{16, icoBitmapHeader(16, 16)},
                                 {256, pngHeader(6000, 5000, 16)},
                                 {48, icoBitmapHeader(48, 48)}});
    const std::optional<IcoImage> image = largestIcoImage(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->index, 1);
    EXPECT_TRUE(image->png);
    EXPECT_EQ(image->width, 6000);
    EXPECT_EQ(image->height, 5000);
    EXPECT_EQ(image->bitsPerChannel, 16);
    ASSERT_TRUE(image->pngHeader);
    EXPECT_EQ(image->pngHeader->colourType, 6);

    // An icon's interlaced PNG is told as interlaced, as a PNG file of its own is.
    const std::optional<IcoImage> interlaced =
        largestIcoImage(craftIco({{256, pngHeader(4000, 3000, 8, 6, true)}}));
    ASSERT_TRUE(interlaced && interlaced->pngHeader);
    EXPECT_TRUE(interlaced->pngHeader->interlaced);

    const std::optional<IcoImage> bitmap =
        largestIcoImage(craftIco({{32, icoBitmapHeader(32, 32)}}));
    ASSERT_TRUE(bitmap);
    EXPECT_FALSE(bitmap->png);
    EXPECT_EQ(bitmap->height, 32);
}

TEST(LargestIcoImage, ImageBeyondTheEndIsNothing) {
    const Bytes file = craftIco({{64, icoBitmapHeader(64, 64)}});
    EXPECT_FALSE(largestIcoImage(cut(file, file.size() - 1)));
    EXPECT_FALSE(largestIcoImage(cut(file, 6 + 8)));
    EXPECT_FALSE(largestIcoImage(Bytes{0, 0, 1, 0, 0, 0}));
}

// An icon's bitmap of the most negative height: its size, not undefined behaviour.
TEST(LargestIcoImage, MostNegativeSizesAreSizes) {
    Bytes icon{0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0};
    appendLe(icon, 40, 4);
    appendLe(icon, 22, 4);
    appendLe(icon, 40, 4);
    appendLe(icon, 0x8000'0000u, 4);
    appendLe(icon, 0x8000'0000u, 4);
    icon.resize(22 + 40, 0);
    const std::optional<IcoImage> image = largestIcoImage(icon);
    // 2^31 wide is past the largest side any reader takes.
    EXPECT_FALSE(image);
    Bytes tall = icon;
    tall[22 + 4] = 16;
    tall[22 + 7] = 0;
    const std::optional<IcoImage> tallImage = largestIcoImage(tall);
    ASSERT_TRUE(tallImage);
    EXPECT_EQ(tallImage->width, 16);
    EXPECT_EQ(tallImage->height, 1 << 30);
}

} // namespace
