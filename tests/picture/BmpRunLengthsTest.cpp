// Run-length coded BMP data walked code by code to its last row.
#include "BmpRunLengths.h"

#include "ByteWriter.h"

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

} // namespace
