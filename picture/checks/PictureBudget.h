#pragma once

#include "JpegLayout.h"
#include "LoadReport.h"
#include "PictureFormat.h"
#include "PictureLimits.h"
#include "PngHeader.h"
#include "TiffDirectory.h"

#include <cstdint>
#include <optional>

namespace orvik::checks {

// What a picture file's header says, before any of its image data is decoded.
struct PictureHeader {
    PictureFormat format = PictureFormat::Jpeg;
    std::int64_t width = 0; // each side at most INT32_MAX, as Qt's readers give them
    std::int64_t height = 0;
    // The bytes each pixel takes at the peak of decoding and scaling it: the decoded pixel, the
    // reader's own working copy and the copy that scaling makes, where they make one.
    int peakBytesPerPixel = 8;
    bool deepColour = false;           // more than 8 bits for each channel
    std::optional<JpegLayout> jpeg;    // JPEG files only
    std::optional<TiffDirectory> tiff; // TIFF files only
    // A PNG file's header, or that of the PNG an icon file holds: an icon's image is judged as
    // a file of its own format.
    std::optional<PngHeader> png;
    // What the decoder's memory limit leaves for the picture, in bytes; 0 for no limit.
    std::int64_t memoryAvailable = 0;
};

// The limits every picture keeps so that the decoder decodes it within its memory and well
// within its deadline on a slow machine: the slowest allowed file of each kind takes at most
// about 1.5 s on the development machine (docs/picture-decoder.md, "Limits of a picture").
namespace budget {

// What the cost model (decodingCost()) lets a picture take on the development machine, in
// nanoseconds: the slowest file it allows then takes about 1.2 s under ordinary load.
inline constexpr std::int64_t kDecodeNanoseconds = 1'000'000'000;
// Whatever else it costs, no picture of more pixels is decoded at full size.
inline constexpr std::int64_t kFullDecodePixels = 40'000'000;
// The memory for decoding, which the window's limits for the decoder leave it.
using orvik::kDecodeBytes;
// A JPEG decoded at an eighth of its size in each direction still has all its data read.
inline constexpr std::int64_t kSequentialJpegPixels = 160'000'000;
// A JPEG in several scans keeps two bytes for each colour sample until its last scan.
inline constexpr std::int64_t kCoefficientBytes = 128'000'000;
inline constexpr int kBytesPerCoefficient = 2;
// libjpeg-turbo's own limit for the scans of a progressive JPEG (TJFLAG_LIMITSCANS), which its
// fuzzers use too: real files have about ten.
inline constexpr int kJpegScans = 500;

} // namespace budget

// The model of how long decoding a picture takes, as the sum of what it does: every pixel
// decoded, every byte of coded data, every tile or strip started, and every further pass over
// the picture (a progressive JPEG's scans, an interlaced PNG's passes). Each figure is the
// slowest measured on the development machine for its shape (bench/picture-limits).
struct DecodingCost {
    std::int64_t pixels = 0;
    double pixelNs = 0; // nanoseconds for each pixel, every pass of the picture's shape included
    std::int64_t dataBytes = 0;
    double byteNs = 0;
    std::int64_t units = 0; // tiles or strips, each set up and coded on its own
    double unitNs = 0;
    std::int64_t scanPixels = 0; // passes beyond the first, as pixels: scans × pixels
    double scanPixelNs = 0;
    PictureKind kind = PictureKind::Plain; // how the refusal names pictures like this one

    double nanoseconds() const {
        return double(pixels) * pixelNs + double(dataBytes) * byteNs + double(units) * unitNs +
               double(scanPixels) * scanPixelNs;
    }
};

// The cost of decoding the picture; nothing for a kind Orvik does not decode.
std::optional<DecodingCost> decodingCost(const PictureHeader& header);

// Whether Qt's TIFF reader shows samples of this kind: whole numbers of up to 16 bits through
// the TIFF library's RGBA reading, and floating-point RGB of 16 or 32 bits, which it reads
// itself. Those of 32 bits in any other kind and of 64 bits fail only once they are decoded.
bool tiffSamplesAreShown(const TiffDirectory& directory);

// The bytes of memory decoding the picture takes at its peak, as the budget counts them.
std::int64_t decodingBytes(const PictureHeader& header);

// Why the picture may not be decoded, as a report whose outcome is not Decoded; a report of
// Outcome::Decoded when it may.
LoadReport judgeBudget(const PictureHeader& header);

} // namespace orvik::checks
