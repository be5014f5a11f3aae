// The BMP structure check: every row a stored BMP's header announces is in the file, run-length
// coded data reaches its last row whatever the header's size of it says, and sizes from any
// header are computed without wrapping.
#include "BmpPixelData.h"

#include "ByteWriter.h"
#include "CraftedBmp.h"

#include <gtest/gtest.h>

#include <string>

using namespace orvik;
using namespace orvik::checks;
using namespace orvik::test;

namespace {

// The headers of a stored BMP that claims a size, and a few bytes of pixels.
Bytes claiming(std::uint32_t width, std::uint32_t height, std::uint16_t bits) {
    return craftStoredBmp({width, height, bits, 64});
}

TEST(BmpPixelData, WholeOnlyWithEveryRow) {
    for (const StoredBmpRecipe& recipe :
         {StoredBmpRecipe{33, 20, 24, {}}, StoredBmpRecipe{33, std::uint32_t(-20), 24, {}},
          StoredBmpRecipe{7, 5, 1, {}}, StoredBmpRecipe{5, 3, 32, {}}}) {
        const Bytes whole = craftStoredBmp(recipe);
        EXPECT_TRUE(bmpPixelDataIsWhole(whole));
        EXPECT_FALSE(bmpPixelDataIsWhole(cut(whole, whole.size() - 1)));
        EXPECT_FALSE(bmpPixelDataIsWhole(cut(whole, whole.size() / 2)));
    }
}

// Rows × height past 64 bits would wrap to a small size that the file seems to hold.
TEST(StoredRows, SizesThatDoNotFitAreNotWhole) {
    EXPECT_FALSE(bmpPixelDataIsWhole(claiming(0xFFFF'FFFFu, 0x8000'0000u, 32)));
    EXPECT_FALSE(bmpPixelDataIsWhole(claiming(0xFFFF'FFFFu, 0xFFFF'FFFFu, 0xFFFF)));
    EXPECT_FALSE(bmpPixelDataIsWhole(claiming(1, 0x8000'0000u, 8)));
    EXPECT_TRUE(bmpPixelDataIsWhole(claiming(4, 0xFFFF'FFF0u, 8))); // 16 rows top down
}

struct File {
    std::string name;
    RleBmpRecipe recipe;
    bool whole;
};

class RunLengthFile : public testing::TestWithParam<File> {};

TEST_P(RunLengthFile, IsWholeWhateverItsSizeFieldSays) {
    EXPECT_EQ(bmpPixelDataIsWhole(craftRleBmp(GetParam().recipe)), GetParam().whole);
}

RleBmpRecipe rle(int bits, std::optional<int> rowsCoded = std::nullopt, bool sizeField = true,
                 bool endOfBitmapEarly = false) {
    RleBmpRecipe r;
    r.width = 200;
    r.height = 150;
    r.bitsPerPixel = bits;
    r.rowsCoded = rowsCoded;
    r.sizeField = sizeField;
    r.endOfBitmapEarly = endOfBitmapEarly;
    return r;
}

INSTANTIATE_TEST_SUITE_P(
    Files, RunLengthFile,
    testing::Values(File{"rle8", rle(8), true}, File{"rle4", rle(4), true},
                    File{"rle8_size_0", rle(8, std::nullopt, false), true},
                    File{"rle4_size_0", rle(4, std::nullopt, false), true},
                    File{"rle8_size_0_a_tenth_of_its_rows", rle(8, 15, false), false},
                    File{"rle4_size_0_a_tenth_of_its_rows", rle(4, 15, false), false},
                    File{"rle8_a_tenth_of_its_rows_size_stated", rle(8, 15), false},
                    File{"rle8_all_but_the_last_row", rle(8, 149, false), false},
                    File{"rle4_end_of_bitmap_after_a_tenth", rle(4, 15, false, true), false}),
    [](const testing::TestParamInfo<File>& info) { return info.param.name; });

TEST(RunLengthFile, CutAtAnyByteIsNotWhole) {
    RleBmpRecipe small = rle(4);
    small.width = 23;
    small.height = 7;
    const Bytes whole = craftRleBmp(small);
    ASSERT_TRUE(bmpPixelDataIsWhole(whole));
    for (std::size_t size = 0; size < whole.size(); ++size) {
        EXPECT_FALSE(
            bmpPixelDataIsWhole(Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(size))))
            << "cut to " << size << " bytes";
    }
}

} // namespace
