#pragma once

#include "JpegLayout.h"
#include "LoadReport.h"
#include "PictureFormats.h"

#include <cstdint>
#include <optional>

namespace orvik {

// What a picture file's header says, before any of its image data is decoded.
struct PictureHeader {
    PictureFormat format = PictureFormat::Jpeg;
    std::int64_t width = 0;
    std::int64_t height = 0;
    // The bytes each pixel takes at the peak of decoding and scaling it: the decoded pixel and
    // any copy that scaling makes of it.
    int peakBytesPerPixel = 8;
    bool deepColour = false;        // more than 8 bits for each channel
    std::optional<JpegLayout> jpeg; // JPEG files only
};

// The limits every picture must keep so that the decoder decodes it within its memory and well
// within its deadline, even on a slow machine (README, "Picture › Load").
namespace budget {

// A JPEG decoded at an eighth of its size in each direction still has all its data read: time
// limits it, about 4 ms for each million pixels (Huffman coding).
inline constexpr std::int64_t kSequentialJpegPixels = 160'000'000;
// Arithmetic coding takes about four times as long to read.
inline constexpr std::int64_t kArithmeticJpegPixels = 40'000'000;
// A JPEG in several scans keeps two bytes for each colour sample until its last scan.
inline constexpr std::int64_t kCoefficientBytes = 128'000'000;
inline constexpr int kBytesPerCoefficient = 2;
// libjpeg-turbo's own limit for the scans of a progressive JPEG (TJFLAG_LIMITSCANS), which its
// fuzzers use too: real files have about ten.
inline constexpr int kJpegScans = 500;
// Each scan of a progressive JPEG is a pass over all of the picture's coefficients, about
// 1.5 ms for each million pixels.
inline constexpr std::int64_t kJpegScanPixels = 1'000'000'000;
// Other formats decode every pixel at full size, and scaling may make a copy of them.
inline constexpr std::int64_t kDecodeBytes = 256 * 1024 * 1024;

} // namespace budget

// Why the picture may not be decoded, as a report whose outcome is not Decoded; a report of
// Outcome::Decoded when it may.
LoadReport judgeBudget(const PictureHeader& header);

} // namespace orvik
