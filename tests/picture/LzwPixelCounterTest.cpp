// The LZW code stream's pixels counted without decoding them, on streams a real encoder writes
// (table full and cleared, or full and deferred, every code size).
#include "LzwPixelCounter.h"

#include "CraftedGif.h"

#include <gtest/gtest.h>

#include <string>

using namespace orvik;
using namespace orvik::checks;
using namespace orvik::test;

namespace {

std::uint64_t countPixels(const Bytes& codes, std::uint32_t codeSize, std::size_t blockBytes) {
    LzwPixelCounter counter(codeSize);
    for (std::size_t at = 0; at < codes.size(); at += blockBytes) {
        const std::size_t size = std::min(blockBytes, codes.size() - at);
        if (!counter.take(std::span(codes).subspan(at, size))) {
            break;
        }
    }
    EXPECT_TRUE(counter.ended()) << "the end code ends the stream";
    return counter.pixels();
}

struct Stream {
    std::string name;
    Bytes pixels;
    int codeSize;
    FullTable fullTable = FullTable::Clear;
};

Bytes noise(std::size_t count, int colours) {
    Bytes out;
    std::uint32_t state = 7;
    for (std::size_t i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        out.push_back(std::uint8_t((state >> 20) % std::uint32_t(colours)));
    }
    return out;
}

class LzwStream : public testing::TestWithParam<Stream> {};

// Every pixel is counted, whatever sub-blocks the codes come in; a stream cut after any number
// of pixels, and ended there, counts just those.
TEST_P(LzwStream, CountsEveryPixelItCodes) {
    const Stream& s = GetParam();
    const Bytes codes = lzwCodes(s.pixels, s.codeSize, s.fullTable);
    for (const std::size_t blockBytes : {std::size_t(1), std::size_t(255), codes.size()}) {
        EXPECT_EQ(countPixels(codes, std::uint32_t(s.codeSize), blockBytes), s.pixels.size())
            << "in blocks of " << blockBytes;
    }
    for (const std::size_t part :
         {s.pixels.size() / 10, s.pixels.size() / 2, s.pixels.size() - 1}) {
        const Bytes cut = lzwCodes(std::span(s.pixels).first(part), s.codeSize, s.fullTable);
        EXPECT_EQ(countPixels(cut, std::uint32_t(s.codeSize), 255), part);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Encoders, LzwStream,
    testing::Values(Stream{"two_colours", noise(5000, 2), 2},
                    Stream{"one_bit_code_size", noise(5000, 2), 1},
                    // One value only: every code after the first names the entry it adds.
                    Stream{"one_value_throughout", Bytes(100'000, 0), 2},
                    Stream{"sixteen_colours", noise(20'000, 16), 4},
                    Stream{"table_full_then_cleared", noise(60'000, 256), 8},
                    Stream{"table_full_clear_deferred", noise(60'000, 256), 8, FullTable::Defer},
                    Stream{"clear_deferred_small_code", noise(60'000, 4), 2, FullTable::Defer},
                    Stream{"largest_code_size", noise(20'000, 256), 11}),
    [](const testing::TestParamInfo<Stream>& info) { return info.param.name; });

// Codes written by hand, three bits each with a code size of 2: 4 clears, 5 ends.
Bytes threeBitCodes(std::initializer_list<std::uint32_t> codes) {
    Bytes out;
    int used = 0;
    for (const std::uint32_t code : codes) {
        for (int i = 0; i < 3; ++i) {
            if (used == 0) {
                out.push_back(0);
            }
            out.back() = std::uint8_t(out.back() | (((code >> i) & 1) << used));
            used = (used + 1) % 8;
        }
    }
    return out;
}

TEST(LzwPixelCounter, StopsAtACodeNoTableHolds) {
    // After the clear, 0 is one pixel; 7 lies past entry 6, the next one.
    EXPECT_EQ(countPixels(threeBitCodes({4, 0, 7, 0, 0, 5}), 2, 255), 1u);
    // A first code after a clear must be a pixel value.
    EXPECT_EQ(countPixels(threeBitCodes({4, 6, 0, 5}), 2, 255), 0u);
    // 6 right after 0 names the entry it adds: two pixels more.
    EXPECT_EQ(countPixels(threeBitCodes({4, 0, 6, 5}), 2, 255), 3u);
}

TEST(LzwPixelCounter, CodeSizesNoReaderTakesCodeNothing) {
    for (const std::uint32_t codeSize : {0u, 12u, 255u}) {
        LzwPixelCounter counter(codeSize);
        EXPECT_FALSE(counter.take(Bytes(100, 0x55)));
        EXPECT_EQ(counter.pixels(), 0u);
    }
}

// Clear codes alone, as many as 20 MB holds: no pixel, no memory, a linear walk.
TEST(LzwPixelCounter, EndlessClearCodesCountNothing) {
    const Bytes clears = threeBitCodes({4, 4, 4, 4, 4, 4, 4, 4});
    LzwPixelCounter counter(2);
    for (int i = 0; i < 20 * 1024 * 1024 / int(clears.size()); ++i) {
        ASSERT_TRUE(counter.take(clears));
    }
    EXPECT_EQ(counter.pixels(), 0u);
}

} // namespace
