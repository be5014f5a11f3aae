#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace orvik::checks {

// What the first directory (the first page) of a TIFF file says about its picture: enough to
// judge how long decoding it takes before any of its strips is read.
struct TiffDirectory {
    bool bigTiff = false; // 64-bit offsets ("II+" or "MM+")
    bool bigEndian = false;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bitsPerSample = 1; // of the first sample
    std::uint32_t samplesPerPixel = 1;
    std::uint32_t compression = 1;  // the number of the TIFF Compression tag: 1 for none
    std::uint32_t predictor = 1;    // 1 for none, 2 horizontal, 3 floating point
    std::uint32_t planarConfig = 1; // 1 for samples together, 2 for a plane each
    std::uint64_t strips = 0;       // entries of StripOffsets
    std::uint64_t tiles = 0;        // entries of TileOffsets
};

// TIFF's codes for the compressions Orvik meets, by their names in the TIFF tags.
namespace tiff {
inline constexpr std::uint32_t kNone = 1;
inline constexpr std::uint32_t kCcittRle = 2;
inline constexpr std::uint32_t kCcittFax3 = 3;
inline constexpr std::uint32_t kCcittFax4 = 4;
inline constexpr std::uint32_t kLzw = 5;
inline constexpr std::uint32_t kOldJpeg = 6;
inline constexpr std::uint32_t kJpeg = 7;
inline constexpr std::uint32_t kAdobeDeflate = 8;
inline constexpr std::uint32_t kJbigT85 = 9;
inline constexpr std::uint32_t kNext = 32766;
inline constexpr std::uint32_t kCcittRleW = 32771;
inline constexpr std::uint32_t kPackBits = 32773;
inline constexpr std::uint32_t kThunderScan = 32809;
inline constexpr std::uint32_t kPixarLog = 32909;
inline constexpr std::uint32_t kDeflate = 32946;
inline constexpr std::uint32_t kJbig = 34661;
inline constexpr std::uint32_t kSgiLog = 34676;
inline constexpr std::uint32_t kSgiLog24 = 34677;
inline constexpr std::uint32_t kJpeg2000 = 34712;
inline constexpr std::uint32_t kLerc = 34887;
inline constexpr std::uint32_t kLzma = 34925;
inline constexpr std::uint32_t kZstd = 50000;
inline constexpr std::uint32_t kWebP = 50001;
inline constexpr std::uint32_t kJpegXl = 50002;

inline constexpr std::uint32_t kNoPredictor = 1;
inline constexpr std::uint32_t kHorizontalPredictor = 2;
inline constexpr std::uint32_t kFloatingPointPredictor = 3;
} // namespace tiff

// Nothing when the bytes are no TIFF file, its first directory lies outside them or is cut
// short, or it gives no width or height. Reads each entry of the first directory once, every
// number checked against the file's end; the strips themselves are not read.
std::optional<TiffDirectory> readTiffDirectory(std::span<const std::uint8_t> bytes);

} // namespace orvik::checks
