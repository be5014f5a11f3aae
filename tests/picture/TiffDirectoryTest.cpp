// The TIFF directory reader on crafted directories: both byte orders and both widths of
// offsets, values in their entry and where it points, and every way a directory can end short.
#include "TiffDirectory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace orvik;
using namespace orvik::checks;

namespace {

struct Field {
    std::uint16_t tag;
    std::uint16_t type; // 3 SHORT, 4 LONG, 16 LONG8
    std::vector<std::uint64_t> values;
};

// A TIFF file of one directory holding `fields`, with values that do not fit in their entry
// after the directory.
class TiffBuilder {
public:
    TiffBuilder(bool bigEndian, bool big) : bigEndian_(bigEndian), big_(big) {}

    std::vector<std::uint8_t> build(const std::vector<Field>& fields) {
        bytes_.clear();
        const char order = bigEndian_ ? 'M' : 'I';
        bytes_ = {std::uint8_t(order), std::uint8_t(order)};
        put(big_ ? 43 : 42, 2);
        if (big_) {
            put(8, 2);
            put(0, 2);
            put(16, 8);
        } else {
            put(8, 4);
        }
        const std::uint64_t entryBytes = big_ ? 20 : 12;
        const std::uint64_t room = big_ ? 8 : 4;
        put(fields.size(), big_ ? 8 : 2);
        std::uint64_t outside = bytes_.size() + fields.size() * entryBytes + (big_ ? 8 : 4);
        std::vector<std::uint8_t> tail;
        for (const Field& field : fields) {
            const std::uint64_t size = field.type == 3 ? 2 : field.type == 4 ? 4 : 8;
            put(field.tag, 2);
            put(field.type, 2);
            put(field.values.size(), big_ ? 8 : 4);
            if (field.values.size() * size <= room) {
                std::uint64_t used = 0;
                for (std::uint64_t value : field.values) {
                    put(value, size);
                    used += size;
                }
                put(0, room - used);
            } else {
                put(outside, room);
                std::swap(bytes_, tail);
                for (std::uint64_t value : field.values) {
                    put(value, size);
                }
                std::swap(bytes_, tail);
                outside += field.values.size() * size;
            }
        }
        put(0, big_ ? 8 : 4); // no next directory
        bytes_.insert(bytes_.end(), tail.begin(), tail.end());
        return bytes_;
    }

private:
    void put(std::uint64_t value, std::uint64_t count) {
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint64_t shift = 8 * (bigEndian_ ? count - 1 - i : i);
            bytes_.push_back(static_cast<std::uint8_t>(shift < 64 ? value >> shift : 0));
        }
    }

    bool bigEndian_;
    bool big_;
    std::vector<std::uint8_t> bytes_;
};

std::vector<Field> lzmaWithPredictor() {
    return {{256, 4, {6000}},  {257, 3, {4000}},    {258, 3, {16, 16, 16, 16}},
            {259, 3, {34925}}, {273, 4, {1, 2, 3}}, {277, 3, {4}},
            {284, 3, {1}},     {317, 3, {2}}};
}

class EveryKindOfFile : public testing::TestWithParam<std::pair<bool, bool>> {};

TEST_P(EveryKindOfFile, ReadsTheFirstDirectory) {
    const auto [bigEndian, big] = GetParam();
    TiffBuilder builder(bigEndian, big);
    const std::optional<TiffDirectory> found =
        readTiffDirectory(builder.build(lzmaWithPredictor()));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->bigEndian, bigEndian);
    EXPECT_EQ(found->bigTiff, big);
    EXPECT_EQ(found->width, 6000u);
    EXPECT_EQ(found->height, 4000u);
    EXPECT_EQ(found->bitsPerSample, 16u); // from where the entry points
    EXPECT_EQ(found->samplesPerPixel, 4u);
    EXPECT_EQ(found->compression, tiff::kLzma);
    EXPECT_EQ(found->predictor, tiff::kHorizontalPredictor);
    EXPECT_EQ(found->strips, 3u);
    EXPECT_EQ(found->tiles, 0u);
}

INSTANTIATE_TEST_SUITE_P(Tiff, EveryKindOfFile,
                         testing::Values(std::pair{false, false}, std::pair{true, false},
                                         std::pair{false, true}, std::pair{true, true}));

TEST(TiffDirectory, DefaultsWhereTagsAreMissing) {
    TiffBuilder builder(false, false);
    const auto found = readTiffDirectory(builder.build({{256, 3, {10}}, {257, 3, {20}}}));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->compression, tiff::kNone);
    EXPECT_EQ(found->predictor, tiff::kNoPredictor);
    EXPECT_EQ(found->samplesPerPixel, 1u);
}

TEST(TiffDirectory, NothingFromADirectoryCutShortOrWithoutASize) {
    TiffBuilder builder(false, false);
    const std::vector<std::uint8_t> whole = builder.build(lzmaWithPredictor());
    // Cut anywhere before the last value it reads: the first bits per sample, after the header
    // (8 bytes), the directory (2 + 8 x 12) and its next directory's offset (4).
    constexpr std::size_t kLastRead = 8 + 2 + 8 * 12 + 4 + 2;
    ASSERT_TRUE(readTiffDirectory(std::span(whole).first(kLastRead)));
    for (std::size_t size = 0; size < kLastRead; ++size) {
        const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + long(size));
        EXPECT_FALSE(readTiffDirectory(cut)) << "cut at " << size;
    }
    EXPECT_FALSE(readTiffDirectory(builder.build({{256, 3, {10}}})));
    EXPECT_FALSE(readTiffDirectory(builder.build({{256, 3, {10}}, {257, 3, {0}}})));
    // A width of a type no width has.
    EXPECT_FALSE(readTiffDirectory(builder.build({{256, 2, {10}}, {257, 3, {20}}})));
}

TEST(TiffDirectory, NothingFromADirectoryThatPointsOutside) {
    std::vector<std::uint8_t> bytes = TiffBuilder(false, false).build(lzmaWithPredictor());
    bytes[4] = 0xFF; // the first directory's offset
    bytes[5] = 0xFF;
    EXPECT_FALSE(readTiffDirectory(bytes));
    std::vector<std::uint8_t> many = TiffBuilder(false, false).build(lzmaWithPredictor());
    many[8] = 0xFF; // entries more than the file holds
    many[9] = 0xFF;
    EXPECT_FALSE(readTiffDirectory(many));
}

} // namespace
