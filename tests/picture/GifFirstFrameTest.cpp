// The GIF structure check on a file without a frame; GifLzwTest has GIFs with real codes.
#include "GifFirstFrame.h"

#include "ByteWriter.h"

#include <gtest/gtest.h>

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

} // namespace
