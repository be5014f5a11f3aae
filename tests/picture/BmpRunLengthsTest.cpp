// The BMP structure check: run-length coded data walked code by code to its last row, whatever
// the header's size of it says, and sizes from any header computed without wrapping.
#include "BmpRunLengths.h"
#include "BmpPixelData.h"
#include "CraftedBmp.h"
#include "IcoDirectory.h"

#include <gtest/gtest.h>

#include <string>

using namespace orvik;
using namespace orvik::checks;
using namespace orvik::test;

namespace {

// Escape codes: a zero byte, then what it means.
const Bytes kEndOfLine{0, 0};
const Bytes kEndOfBitmap{0, 1};
Bytes delta(std::uint8_t right, std::uint8_t up) { return {0, 2, right, up}; }
Bytes run(std::uint8_t pixels) { return {pixels, 0x11}; }
Bytes absolute(std::uint8_t pixels, std::size_t bytes) {
    Bytes out{0, pixels};
    out.resize(2 + bytes, 0x23);
    return out;
}

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

struct Stream {
    std::string name;
    Bytes data;
    RunLengthCoding coding;
    bool reachesLastRow;
};

class RunLengthStream : public testing::TestWithParam<Stream> {};

// Three rows each.
TEST_P(RunLengthStream, IsWholeOnlyUpToItsLastRow) {
    EXPECT_EQ(runLengthsReachLastRow(GetParam().data, 3, GetParam().coding),
              GetParam().reachesLastRow);
}

constexpr RunLengthCoding k8 = RunLengthCoding::EightBits;
constexpr RunLengthCoding k4 = RunLengthCoding::FourBits;

INSTANTIATE_TEST_SUITE_P(
    Codes, RunLengthStream,
    testing::Values(
        Stream{"end_of_bitmap_ends_the_last_row",
               join({run(9), kEndOfLine, run(9), kEndOfLine, run(9), kEndOfBitmap}), k8, true},
        Stream{"end_of_line_ends_the_last_row",
               join({run(9), kEndOfLine, run(9), kEndOfLine, run(9), kEndOfLine}), k8, true},
        Stream{"end_of_line_then_end_of_bitmap",
               join({run(9), kEndOfLine, run(9), kEndOfLine, run(9), kEndOfLine, kEndOfBitmap}), k8,
               true},
        Stream{"data_ends_after_a_row", join({run(9), kEndOfLine}), k8, false},
        Stream{"data_ends_in_the_last_row", join({run(9), kEndOfLine, run(9), kEndOfLine, run(9)}),
               k8, false},
        Stream{"end_of_bitmap_rows_too_early", join({run(9), kEndOfLine, kEndOfBitmap}), k8, false},
        Stream{"delta_to_the_last_row", join({run(9), delta(0, 2), run(9), kEndOfBitmap}), k8,
               true},
        Stream{"delta_past_the_last_row_stops_at_it", join({delta(5, 200), kEndOfBitmap}), k8,
               true},
        Stream{"delta_past_the_last_row_then_nothing", delta(5, 200), k8, false},
        Stream{"delta_cut_short", Bytes{0, 2, 5}, k8, false},
        // Absolute runs are padded to 16-bit words: 3 pixels of RLE8 take 4 bytes, 5 of RLE4
        // take 3 bytes and a pad.
        Stream{"absolute_runs_rle8",
               join({absolute(3, 4), kEndOfLine, absolute(4, 4), kEndOfLine, run(1), kEndOfBitmap}),
               k8, true},
        Stream{"absolute_runs_rle4",
               join({absolute(5, 4), kEndOfLine, absolute(4, 2), kEndOfLine, run(1), kEndOfBitmap}),
               k4, true},
        Stream{"absolute_run_cut_short", join({kEndOfLine, kEndOfLine, absolute(5, 3)}), k8, false},
        // The end-of-line code of the last row, read as pixels of an unpadded run, is lost.
        Stream{"absolute_run_without_its_pad",
               join({kEndOfLine, kEndOfLine, absolute(3, 3), kEndOfLine}), k8, false},
        Stream{"a_lone_byte", join({kEndOfLine, kEndOfLine, Bytes{7}}), k8, false},
        Stream{"nothing", Bytes{}, k8, false}),
    [](const testing::TestParamInfo<Stream>& info) { return info.param.name; });

TEST(RunLengthStream, NoRowsNeedNoData) { EXPECT_TRUE(runLengthsReachLastRow({}, 0, k8)); }

// A header claiming two thousand million rows costs no more than its data.
TEST(RunLengthStream, ClaimedRowsCostNothing) {
    EXPECT_FALSE(runLengthsReachLastRow(join({run(9), kEndOfLine}), 0x8000'0000u, k8));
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

void appendLe32(Bytes& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(std::uint8_t(value >> (8 * i)));
    }
}

// The headers of an uncompressed BMP, and a few bytes of pixels.
Bytes storedBmpClaiming(std::uint32_t width, std::uint32_t height, std::uint16_t bits) {
    Bytes out{'B', 'M'};
    appendLe32(out, 0);
    appendLe32(out, 0);
    appendLe32(out, 54);
    appendLe32(out, 40);
    appendLe32(out, width);
    appendLe32(out, height);
    out.insert(out.end(), {1, 0, std::uint8_t(bits), std::uint8_t(bits >> 8)});
    out.resize(54 + 64, 0);
    return out;
}

// Rows × height past 64 bits would wrap to a small size that the file seems to hold.
TEST(StoredRows, SizesThatDoNotFitAreNotWhole) {
    EXPECT_FALSE(bmpPixelDataIsWhole(storedBmpClaiming(0xFFFF'FFFFu, 0x8000'0000u, 32)));
    EXPECT_FALSE(bmpPixelDataIsWhole(storedBmpClaiming(0xFFFF'FFFFu, 0xFFFF'FFFFu, 0xFFFF)));
    EXPECT_FALSE(bmpPixelDataIsWhole(storedBmpClaiming(1, 0x8000'0000u, 8)));
    EXPECT_TRUE(bmpPixelDataIsWhole(storedBmpClaiming(4, 0xFFFF'FFF0u, 8))); // 16 rows top down
}

// An icon's bitmap of the most negative height: its size, not undefined behaviour.
TEST(IcoDirectory, MostNegativeSizesAreSizes) {
    Bytes icon{0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0};
    appendLe32(icon, 40);
    appendLe32(icon, 22);
    appendLe32(icon, 40);
    appendLe32(icon, 0x8000'0000u);
    appendLe32(icon, 0x8000'0000u);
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
