// The JPEG marker walk on crafted headers: every coding a budget tells apart, files cut at every
// byte, segments that lie about their length, and files made of thousands of segments or scans.
#include "JpegLayout.h"
#include "CraftedJpeg.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace orvik;
using namespace orvik::checks;
using namespace orvik::test;

namespace {

std::optional<JpegLayout> walk(const Bytes& bytes) { return readJpegLayout(bytes); }

struct Header {
    std::string name;
    JpegRecipe recipe;
    int components;
    bool progressive;
    bool arithmetic;
    bool lossless;
    int scans;
    double samplesPerPixel;
};

const JpegRecipe kBaseline{};

JpegRecipe with(std::uint8_t frame, std::vector<JpegComponent> components = kBaseline.components,
                int precision = 8) {
    JpegRecipe recipe;
    recipe.width = 300;
    recipe.height = 200;
    recipe.frameMarker = frame;
    recipe.components = std::move(components);
    recipe.precision = precision;
    return recipe;
}

// gtest shows a case by its name, not as the bytes of its fields.
void PrintTo(const Header& c, std::ostream* os) { *os << c.name; }

class CraftedHeader : public testing::TestWithParam<Header> {};

TEST_P(CraftedHeader, IsReadAsItWasWritten) {
    const Header& expected = GetParam();
    const std::optional<JpegLayout> layout = walk(craftJpeg(expected.recipe));
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->width, expected.recipe.width);
    EXPECT_EQ(layout->height, expected.recipe.height);
    EXPECT_EQ(layout->precision, expected.recipe.precision);
    EXPECT_EQ(layout->components, expected.components);
    EXPECT_EQ(layout->progressive, expected.progressive);
    EXPECT_EQ(layout->arithmetic, expected.arithmetic);
    EXPECT_EQ(layout->lossless, expected.lossless);
    EXPECT_EQ(layout->scans, expected.scans);
    EXPECT_EQ(layout->multiScan(), expected.progressive || expected.scans > 1);
    EXPECT_DOUBLE_EQ(layout->samplesPerPixel, expected.samplesPerPixel);
    EXPECT_TRUE(layout->ended);
}

const std::vector<JpegComponent> k444{{1, 1, 1}, {2, 1, 1}, {3, 1, 1}};
const std::vector<JpegComponent> kCmyk{{1, 1, 1}, {2, 1, 1}, {3, 1, 1}, {4, 1, 1}};
const std::vector<JpegComponent> kGrey{{1, 1, 1}};

JpegRecipe nonInterleaved() {
    JpegRecipe recipe = with(0xC0, k444);
    recipe.scans = {{{1}, 0, 63}, {{2}, 0, 63}, {{3}, 0, 63}};
    return recipe;
}

INSTANTIATE_TEST_SUITE_P(
    Codings, CraftedHeader,
    testing::Values(Header{"baseline_420", with(0xC0), 3, false, false, false, 1, 1.5},
                    Header{"baseline_444", with(0xC0, k444), 3, false, false, false, 1, 3},
                    Header{"grey", with(0xC0, kGrey), 1, false, false, false, 1, 1},
                    Header{"cmyk", with(0xC0, kCmyk), 4, false, false, false, 1, 4},
                    Header{"extended_12_bit", with(0xC1, k444, 12), 3, false, false, false, 1, 3},
                    Header{"progressive_420", with(0xC2), 3, true, false, false, 4, 1.5},
                    Header{"arithmetic", with(0xC9), 3, false, true, false, 1, 1.5},
                    Header{"arithmetic_progressive", with(0xCA), 3, true, true, false, 4, 1.5},
                    Header{"lossless", with(0xC3, kGrey), 1, false, false, true, 1, 1},
                    Header{"one_scan_per_component", nonInterleaved(), 3, false, false, false, 3,
                           3}),
    [](const testing::TestParamInfo<Header>& info) { return info.param.name; });

// Every prefix of a file: nothing until its first scan has begun, then what the markers so far
// say, never marked as ended before the end marker.
TEST(JpegLayout, FileCutAtEveryByte) {
    JpegRecipe recipe = with(0xC2);
    const Bytes whole = craftJpeg(recipe);
    const std::optional<JpegLayout> full = walk(whole);
    ASSERT_TRUE(full);
    std::size_t firstScan = 0;
    for (std::size_t i = 0; i + 1 < whole.size(); ++i) {
        if (whole[i] == 0xFF && whole[i + 1] == 0xDA) {
            firstScan = i;
            break;
        }
    }
    for (std::size_t size = 0; size < whole.size(); ++size) {
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        const std::optional<JpegLayout> layout = walk(cut);
        SCOPED_TRACE("cut to " + std::to_string(size) + " bytes");
        // The first scan's header must be there whole for its scan to count.
        if (size < firstScan + 2 + 12) {
            EXPECT_FALSE(layout);
            continue;
        }
        ASSERT_TRUE(layout);
        EXPECT_FALSE(layout->ended);
        EXPECT_EQ(layout->width, full->width);
        EXPECT_LE(layout->scans, full->scans);
        EXPECT_LE(layout->scanBytes, full->scanBytes);
    }
}

TEST(JpegLayout, NotAJpegUpToItsFirstScan) {
    const Bytes baseline = craftJpeg(with(0xC0));
    Bytes noStart = baseline;
    noStart[1] = 0xD9;
    JpegRecipe noPixels = with(0xC0);
    noPixels.width = 0;
    // A scan before any frame: the frame segment taken out.
    Bytes scanFirst{0xFF, 0xD8};
    appendSegment(scanFirst, 0xDA, {1, 1, 0, 0, 63, 0});
    scanFirst.insert(scanFirst.end(), {0, 0, 0xFF, 0xD9});
    // A segment whose length is less than its own two bytes.
    const Bytes shortLength{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01, 0xFF, 0xD9};
    // An APP1 segment that claims 65533 bytes more than the file has.
    const Bytes hugeApp{0xFF, 0xD8, 0xFF, 0xE1, 0xFF, 0xFF, 'E', 'x', 'i', 'f', 0, 0};
    // Two frames: a hierarchical picture, or a damaged one.
    Bytes twoFrames{0xFF, 0xD8};
    appendSegment(twoFrames, 0xC0, {8, 0, 16, 0, 16, 1, 1, 0x11, 0});
    twoFrames.insert(twoFrames.end(), baseline.begin() + 2, baseline.end());

    for (const auto& [what, bytes] : std::vector<std::pair<std::string, Bytes>>{
             {"empty", {}},
             {"no start of image", noStart},
             {"no pixels", craftJpeg(noPixels)},
             {"scan before frame", scanFirst},
             {"length below two", shortLength},
             {"segment past the end", hugeApp},
             {"two frames", twoFrames},
             {"end before any scan", {0xFF, 0xD8, 0xFF, 0xD9}}}) {
        EXPECT_FALSE(walk(bytes)) << what;
    }
}

// Without a cap on segments, the walk reads every one of them, in one pass over the file.
TEST(JpegLayout, ThousandsOfEmptySegments) {
    const Bytes file = craftJpeg(with(0xC0));
    Bytes padded(file.begin(), file.begin() + 2);
    for (int i = 0; i < 200'000; ++i) {
        padded.insert(padded.end(), {0xFF, 0xE0, 0x00, 0x02});
    }
    padded.insert(padded.end(), file.begin() + 2, file.end());
    const std::optional<JpegLayout> layout = walk(padded);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->width, 300);
    EXPECT_TRUE(layout->ended);
}

TEST(JpegLayout, FortyThousandEmptyScansAreCounted) {
    JpegRecipe recipe = with(0xC2);
    recipe.scans.push_back({{1, 2, 3}, 0, 0});
    for (int i = 0; i < 40'000; ++i) {
        recipe.scans.push_back({{1}, 1, 63});
    }
    const std::optional<JpegLayout> layout = walk(craftJpeg(recipe));
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->scans, 40'001);
}

// Inside a scan, FF 00 is a data byte and restart markers mark intervals: neither ends it.
TEST(JpegLayout, ScanDataWithStuffingRestartsAndFill) {
    Bytes file = craftJpeg(with(0xC0));
    const Bytes end(file.end() - 2, file.end());
    file.resize(file.size() - 2);
    const std::size_t data = file.size();
    file.insert(file.end(), {0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD0, 0x56, 0xFF, 0xFF});
    file.insert(file.end(), end.begin(), end.end());
    const std::optional<JpegLayout> layout = walk(file);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->scans, 1);
    EXPECT_TRUE(layout->ended);
    const std::optional<JpegLayout> plain = walk(craftJpeg(with(0xC0)));
    EXPECT_EQ(layout->scanBytes, plain->scanBytes + 9) << "data began at " << data;
}

// Whether the scans code every coefficient of every component: what a file cut after some
// scans, with an end marker added, leaves out and the JPEG library shows grey or blurred.
struct Coverage {
    std::string name;
    std::uint8_t frame;
    std::vector<JpegScan> scans;
    bool coded;
};

class ScanCoverage : public testing::TestWithParam<Coverage> {};

TEST_P(ScanCoverage, IsJudgedFromTheScanHeaders) {
    JpegRecipe recipe = with(GetParam().frame, k444);
    recipe.scans = GetParam().scans;
    const std::optional<JpegLayout> layout = walk(craftJpeg(recipe));
    ASSERT_TRUE(layout);
    EXPECT_TRUE(layout->ended);
    EXPECT_EQ(layout->everyCoefficientCoded, GetParam().coded);
}

std::vector<JpegScan> firstOf(const std::vector<JpegScan>& scans, std::size_t count) {
    return {scans.begin(), scans.begin() + std::ptrdiff_t(count)};
}

std::vector<JpegScan> without(std::vector<JpegScan> scans, std::size_t index) {
    scans.erase(scans.begin() + std::ptrdiff_t(index));
    return scans;
}

const std::vector<JpegScan> kLibrary = libraryProgression();

INSTANTIATE_TEST_SUITE_P(
    Scans, ScanCoverage,
    testing::Values(
        Coverage{"one_interleaved_scan", 0xC0, {{{1, 2, 3}, 0, 63}}, true},
        Coverage{"a_scan_a_component", 0xC0, {{{1}, 0, 63}, {{2}, 0, 63}, {{3}, 0, 63}}, true},
        Coverage{"a_scan_a_component_cut_after_the_first", 0xC0, {{{1}, 0, 63}}, false},
        Coverage{"a_scan_a_component_one_missing", 0xC0, {{{1}, 0, 63}, {{3}, 0, 63}}, false},
        // Sequential scans code every coefficient whatever their spectral range says.
        Coverage{"sequential_with_odd_spectral_range", 0xC0, {{{1, 2, 3}, 1, 5}}, true},
        Coverage{"scan_of_a_component_the_frame_lacks", 0xC0, {{{1, 2, 9}, 0, 63}}, false},
        Coverage{"progressive_as_the_library_writes_it", 0xC2, kLibrary, true},
        Coverage{"progressive_arithmetic", 0xCA, kLibrary, true},
        Coverage{"progressive_cut_after_two_scans", 0xC2, firstOf(kLibrary, 2), false},
        Coverage{"progressive_cut_before_the_last_bits", 0xC2, firstOf(kLibrary, 6), false},
        Coverage{"progressive_without_the_last_scan", 0xC2, firstOf(kLibrary, 9), false},
        Coverage{"progressive_without_the_dc_refinement", 0xC2, without(kLibrary, 6), false},
        Coverage{"progressive_dc_only", 0xC2, {{{1, 2, 3}, 0, 0}}, false},
        Coverage{"progressive_in_full_precision_bands",
                 0xC2,
                 {{{1, 2, 3}, 0, 0}, {{1}, 1, 9}, {{1}, 10, 63}, {{2}, 1, 63}, {{3}, 1, 63}},
                 true},
        Coverage{"progressive_with_a_band_left_out",
                 0xC2,
                 {{{1, 2, 3}, 0, 0}, {{1}, 1, 9}, {{1}, 11, 63}, {{2}, 1, 63}, {{3}, 1, 63}},
                 false},
        Coverage{"progressive_ac_of_one_component_missing",
                 0xC2,
                 {{{1, 2, 3}, 0, 0}, {{1}, 1, 63}, {{2}, 1, 63}},
                 false},
        // Bands the JPEG library refuses code nothing.
        Coverage{"progressive_dc_and_ac_in_one_scan",
                 0xC2,
                 {{{1, 2, 3}, 0, 63}, {{1}, 1, 63}, {{2}, 1, 63}},
                 false},
        Coverage{"progressive_band_past_63",
                 0xC2,
                 {{{1, 2, 3}, 0, 0}, {{1}, 1, 64}, {{2}, 1, 63}, {{3}, 1, 63}},
                 false}),
    [](const testing::TestParamInfo<Coverage>& info) { return info.param.name; });

} // namespace
