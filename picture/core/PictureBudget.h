#pragma once

#include "JpegLayout.h"
#include "LoadReport.h"
#include "PictureFormats.h"
#include "TiffDirectory.h"

#include <cstdint>
#include <optional>

namespace orvik {

// The largest picture file Orvik opens, in any format: reading 64 MB of JPEG data takes the
// decoder about a second.
inline constexpr std::int64_t kPictureFileBytes = 64 * 1024 * 1024;

// What a picture file's header says, before any of its image data is decoded.
struct PictureHeader {
    PictureFormat format = PictureFormat::Jpeg;
    std::int64_t width = 0;
    std::int64_t height = 0;
    // The bytes each pixel takes at the peak of decoding and scaling it: the decoded pixel, the
    // reader's own working copy and the copy that scaling makes, where they make one.
    int peakBytesPerPixel = 8;
    bool deepColour = false;           // more than 8 bits for each channel
    std::optional<JpegLayout> jpeg;    // JPEG files only
    std::optional<TiffDirectory> tiff; // TIFF files only
    // What the decoder's memory limit leaves for the picture, in bytes; 0 for no limit.
    std::int64_t memoryAvailable = 0;
};

// The limits every picture keeps so that the decoder decodes it within its memory and well
// within its deadline on a slow machine: the slowest allowed file of each kind takes at most
// 1.3 s on the development machine (docs/picture-decoder.md, "Limits of a picture").
namespace budget {

// A JPEG decoded at an eighth of its size in each direction still has all its data read, about
// 5 ms for each million pixels with Huffman coding.
inline constexpr std::int64_t kSequentialJpegPixels = 160'000'000;
// Arithmetic decoding takes about 10 ms for each million pixels and 120 ms for each MiB of data.
inline constexpr std::int64_t kArithmeticJpegPixels = 40'000'000;
inline constexpr std::int64_t kArithmeticJpegScanBytes = 8 * 1024 * 1024;
// A JPEG in several scans keeps two bytes for each colour sample until its last scan, and
// reads its data about 30 ms for each MiB: 24 MiB keeps a grey one at its 64 million pixels,
// the slowest, within 1.3 s.
inline constexpr std::int64_t kCoefficientBytes = 128'000'000;
inline constexpr int kBytesPerCoefficient = 2;
inline constexpr std::int64_t kMultiScanJpegScanBytes = 24 * 1024 * 1024;
// libjpeg-turbo's own limit for the scans of a progressive JPEG (TJFLAG_LIMITSCANS), which its
// fuzzers use too: real files have about ten.
inline constexpr int kJpegScans = 500;
// Each scan is a pass over the picture, about 0.4 ms for each million pixels: 1 s at most.
inline constexpr std::int64_t kJpegScanPixels = 2'500'000'000;
// Other formats decode every pixel at full size, about 25 ms for each million.
inline constexpr std::int64_t kFullDecodePixels = 40'000'000;
inline constexpr std::int64_t kDecodeBytes = 256 * 1024 * 1024;
// Lossy WebP decodes about 40 ms for each million pixels.
inline constexpr std::int64_t kWebPPixels = 28'000'000;
// TIFF: the few compressions slower than the rest (tiffCodingPixels()).
inline constexpr std::int64_t kLzmaTiffSampleBytes = 16'000'000;
inline constexpr std::int64_t kWebPTiffPixels = 30'000'000;

} // namespace budget

// The pixels a TIFF of this compression, predictor and sample size may have, as measured for the
// slowest file of each (bench/picture-limits); nothing for a compression that the TIFF library
// in Qt's reader does not decode.
std::optional<std::int64_t> tiffCodingPixels(const TiffDirectory& directory);

// The bytes of memory decoding the picture takes at its peak, as the budget counts them.
std::int64_t decodingBytes(const PictureHeader& header);

// Why the picture may not be decoded, as a report whose outcome is not Decoded; a report of
// Outcome::Decoded when it may.
LoadReport judgeBudget(const PictureHeader& header);

} // namespace orvik
