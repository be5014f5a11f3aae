/*
 * Reads numbers, signatures and spans from one fixed eight-byte array and checks that nothing is
 * taken from beyond its end. Table cases pass through readNumber, which turns a width and an
 * offset into one ByteView call and a failed read into an empty optional, so success and failure
 * are compared alike. The cursor test is one sequence in which a step starts where the last
 * successful one stopped, so the steps on its shared cursor cannot be reordered.
 */
#include "ByteView.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace orvik::checks {
namespace {

// The values all differ, so a wrong offset or byte order shows in the number read. The last has
// its top bit set, so sign extension would show too.
constexpr std::array<std::uint8_t, 8> kBytes{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0xF8};

struct ReadCase {
    std::string name;
    int width; // in bits
    std::uint64_t at;
    ByteOrder order;
    std::optional<std::uint64_t> value; // nothing: the number runs past the end
};

void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

std::optional<std::uint64_t> readNumber(const ReadCase& c) {
    const ByteView in(kBytes, c.order);
    std::uint32_t small = 0xDEAD;
    std::uint64_t large = 0xDEAD;
    const bool read = c.width == 8    ? in.u8(c.at, small)
                      : c.width == 16 ? in.u16(c.at, small)
                      : c.width == 32 ? in.u32(c.at, small)
                                      : in.u64(c.at, large);
    if (!read) {
        EXPECT_EQ(small, 0xDEADu) << "a read that fails leaves its number alone";
        EXPECT_EQ(large, 0xDEADu) << "a read that fails leaves its number alone";
        return std::nullopt;
    }
    // Both arms become 64 bits wide, so a narrower number is returned zero-extended.
    return c.width == 64 ? large : small;
}

class ByteViewReads : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ByteViewReads, ReadsInTheOrderGivenWithinTheBytesOnly) {
    EXPECT_EQ(readNumber(GetParam()), GetParam().value);
}

constexpr auto kLittle = ByteOrder::LittleEndian;
constexpr auto kBig = ByteOrder::BigEndian;

// Offsets lie on both sides of the last fit: two bytes at 6 end on byte 7, while two at 7 would
// need byte 8. The largest offsets catch a bounds check that adds: UINT64_MAX + 4 wraps to 3 and
// UINT64_MAX - 3 + 8 wraps to 4, and both look like ends within eight bytes.
INSTANTIATE_TEST_SUITE_P(
    Table, ByteViewReads,
    ::testing::Values(ReadCase{"u8First", 8, 0, kLittle, 0x01},
                      ReadCase{"u8LastByte", 8, 7, kBig, 0xF8},
                      ReadCase{"u8OnePastTheEnd", 8, 8, kLittle, std::nullopt},
                      ReadCase{"u16Little", 16, 1, kLittle, 0x0302},
                      ReadCase{"u16Big", 16, 1, kBig, 0x0203},
                      ReadCase{"u16EndingOnTheLastByte", 16, 6, kBig, 0x07F8},
                      ReadCase{"u16OneByteShort", 16, 7, kLittle, std::nullopt},
                      ReadCase{"u32Little", 32, 4, kLittle, 0xF8070605},
                      ReadCase{"u32Big", 32, 4, kBig, 0x050607F8},
                      ReadCase{"u32OneByteShort", 32, 5, kBig, std::nullopt},
                      ReadCase{"u64Little", 64, 0, kLittle, 0xF807060504030201},
                      ReadCase{"u64Big", 64, 0, kBig, 0x01020304050607F8},
                      ReadCase{"u64OneByteShort", 64, 1, kLittle, std::nullopt},
                      ReadCase{"u32AtTheLargestOffset", 32, UINT64_MAX, kLittle, std::nullopt},
                      ReadCase{"u64AtTheLargestOffset", 64, UINT64_MAX - 3, kBig, std::nullopt}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

TEST(ByteView, FindsSignaturesAndSpansWithinTheBytesOnly) {
    const ByteView in(kBytes, kLittle);
    EXPECT_TRUE(in.startsWith(0, std::string_view("\x01\x02", 2)));
    EXPECT_TRUE(in.startsWith(6, std::string_view("\x07\xF8", 2)));
    EXPECT_FALSE(in.startsWith(7, std::string_view("\xF8\x00", 2))) << "runs past the end";
    EXPECT_FALSE(in.startsWith(1, std::string_view("\x01", 1)));
    EXPECT_TRUE(in.startsWith(8, std::string_view())) << "nothing is found at the end";
    EXPECT_FALSE(in.startsWith(9, std::string_view()));
    EXPECT_EQ(in.bytes(6, 2)->size(), 2u);
    EXPECT_FALSE(in.bytes(7, 2));
    // The offset found counts from the start of the bytes, not from where the search began: 6, not
    // 4.
    EXPECT_EQ(in.find(2, 0x07), 6u);
    EXPECT_FALSE(in.find(7, 0x07));
    EXPECT_FALSE(in.find(8, 0xF8));
}

TEST(ByteCursor, MovesPastWhatItReadsAndStaysWhereAReadFails) {
    ByteCursor in(ByteView(kBytes, kBig));
    std::uint32_t number = 0;
    ASSERT_TRUE(in.u16(number));
    EXPECT_EQ(number, 0x0102u);
    // From offset 2 the search meets 0x05 at 4 and stops one past it.
    ASSERT_TRUE(in.skipPast(0x05));
    EXPECT_EQ(in.at(), 5u);
    EXPECT_FALSE(in.take(4)) << "one byte short";
    EXPECT_EQ(in.at(), 5u);
    // Bytes 5 and 6 are taken, which leaves one for the u8 below.
    EXPECT_EQ(in.take(2)->front(), 0x06);
    ASSERT_TRUE(in.u8(number));
    EXPECT_EQ(number, 0xF8u);
    EXPECT_FALSE(in.u8(number)) << "past the last byte";
    EXPECT_FALSE(in.skip(1));
    EXPECT_EQ(in.at(), 8u);
    EXPECT_FALSE(ByteCursor(ByteView(kBytes, kBig)).skipPast(0xAA));
}

} // namespace
} // namespace orvik::checks
