// The GIF structure check: the first frame judged whole only when its codes cover it, on GIFs a
// real encoder writes, and a file that claims a screen and holds no frame.
#include "GifFirstFrame.h"

#include "ByteWriter.h"
#include "CraftedGif.h"

#include <gtest/gtest.h>

#include <string>

using namespace orvik;
using namespace orvik::checks;
using namespace orvik::test;

namespace {

// 43 bytes that claim 5000 × 5000 pixels and hold no frame at all: a screen with a table of two
// colours and a graphic control extension, then the trailer.
TEST(GifFirstFrame, ScreenWithoutAFrameIsNotWhole) {
    Bytes screenOnly{'G', 'I', 'F', '8', '9', 'a'};
    appendLe(screenOnly, 5000, 2);
    appendLe(screenOnly, 5000, 2);
    screenOnly.insert(screenOnly.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255});
    screenOnly.insert(screenOnly.end(), {0x21, 0xF9, 4, 0, 0, 0, 0, 0});
    screenOnly.push_back(0x3B);
    screenOnly.resize(43, 0);
    EXPECT_FALSE(gifFirstFrameIsWhole(screenOnly));
}

struct Frame {
    std::string name;
    GifRecipe recipe;
    bool whole;
};

class FirstFrame : public testing::TestWithParam<Frame> {};

TEST_P(FirstFrame, IsWholeWhenItsCodesCoverIt) {
    EXPECT_EQ(gifFirstFrameIsWhole(craftGif(GetParam().recipe)), GetParam().whole);
}

GifRecipe interlaced() {
    GifRecipe r = largeGif(8);
    r.interlaced = true;
    return r;
}

GifRecipe frames(int count) {
    GifRecipe r = largeGif(4);
    r.frames = count;
    return r;
}

GifRecipe coding(GifRecipe r, std::size_t pixels) {
    r.codedPixels = pixels;
    return r;
}

INSTANTIATE_TEST_SUITE_P(
    Files, FirstFrame,
    testing::Values(Frame{"two_colours", largeGif(1), true},
                    Frame{"table_full_then_cleared", largeGif(8), true},
                    Frame{"table_full_clear_deferred", largeGif(8, FullTable::Defer), true},
                    Frame{"interlaced", interlaced(), true}, Frame{"three_frames", frames(3), true},
                    Frame{"codes_for_a_tenth", coding(largeGif(8), 6000), false},
                    Frame{"codes_for_all_but_one_pixel", coding(largeGif(8), 59'999), false},
                    Frame{"deferred_codes_for_half", coding(largeGif(8, FullTable::Defer), 30'000),
                          false},
                    Frame{"interlaced_codes_for_half", coding(interlaced(), 30'000), false},
                    Frame{"first_of_three_frames_short", coding(frames(3), 100), false},
                    Frame{"no_codes_at_all", coding(largeGif(2), 0), false}),
    [](const testing::TestParamInfo<Frame>& info) { return info.param.name; });

TEST(FirstFrame, CutAtAnyByteIsNotWhole) {
    const Bytes whole = craftGif({});
    ASSERT_TRUE(gifFirstFrameIsWhole(whole));
    // Without the trailer the frame is still whole.
    EXPECT_TRUE(gifFirstFrameIsWhole(Bytes(whole.begin(), whole.end() - 1)));
    for (std::size_t size = 0; size + 1 < whole.size(); ++size) {
        EXPECT_FALSE(
            gifFirstFrameIsWhole(Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(size))))
            << "cut to " << size << " bytes";
    }
}

} // namespace
