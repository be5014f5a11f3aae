#include "PictureBudget.h"

#include "Wire.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace orvik::checks {

// Every refusal of the budget holds on the wire, which bounds its figures: the limits the cost
// model works out are below the picture's own figure, so below these.
static_assert(std::max(budget::kSequentialJpegPixels, budget::kFullDecodePixels) <=
                  protocol::kLargestPixelLimit &&
              budget::kJpegScans <= kPictureFileBytes);

namespace {

// What each part of decoding costs on the development machine, in nanoseconds, as the slowest
// file of each shape measured (bench/picture-limits, at the 1× and 2× panel).
namespace ns {
// JPEG: each colour sample entropy-decoded, each byte of image data; arithmetic coding is
// slower for both. A picture in several scans keeps its coefficients and passes over them once
// a scan, a pass over all pixels whichever components the scan codes.
inline constexpr double kHuffmanSample = 2.0;
inline constexpr double kHuffmanByte = 6.0;
inline constexpr double kArithmeticSample = 8.0;
inline constexpr double kArithmeticByte = 150.0;
inline constexpr double kCoefficientSample = 4.0;
inline constexpr double kScanPixel = 0.7;
// PNG: each pixel, each byte of its samples inflated and unfiltered; 16-bit samples are
// converted once more. Adam7's seven passes cost about 1.6 times the plain picture. An icon's
// reader copies the PNG's picture once more.
inline constexpr double kPngPixel = 6.0;
inline constexpr double kPngSampleByte = 5.0;
inline constexpr double kPngDeepPixel = 35.0;
inline constexpr double kInterlaceFactor = 1.6;
inline constexpr double kIconPngPixel = 6.0;
inline constexpr double kGifPixel = 14.0;
inline constexpr double kBmpPixel = 8.0;
// WebP, the slower of lossy and lossless, which a header of the file does not tell apart here.
inline constexpr double kWebPPixel = 45.0;
// TIFF: every pixel goes through the library's RGBA conversion; each compression unpacks each
// byte of samples at its own speed and sets up each strip or tile at its own cost. Samples in
// planes are gathered once more for each pixel.
inline constexpr double kTiffPixel = 8.0;
inline constexpr double kTiffPlanarPixel = 6.0;
} // namespace ns

// The compressions that the TIFF library in Qt's reader decodes (libtiff 4.5), each with what
// a byte of samples and a strip or tile cost. Any other compression is refused before it is
// read: JBIG (its decoder reads no file of several strips), JPEG 2000, JPEG XL, old-style JPEG
// and the rest that library has no decoder for.
struct TiffCoding {
    std::uint32_t compression;
    double sampleByteNs;
    double unitNs;
};

constexpr std::array kTiffCodings{
    TiffCoding{tiff::kNone, 1.0, 500},
    TiffCoding{tiff::kCcittRle, 4.0, 500},
    TiffCoding{tiff::kCcittFax3, 4.0, 500},
    TiffCoding{tiff::kCcittFax4, 4.0, 500},
    TiffCoding{tiff::kCcittRleW, 4.0, 500},
    TiffCoding{tiff::kLzw, 4.0, 1500},
    TiffCoding{tiff::kJpeg, 6.0, 3000},
    TiffCoding{tiff::kAdobeDeflate, 4.0, 2500},
    TiffCoding{tiff::kDeflate, 4.0, 2500},
    TiffCoding{tiff::kPackBits, 2.0, 500},
    TiffCoding{tiff::kPixarLog, 6.0, 2500},
    TiffCoding{tiff::kLerc, 4.0, 2500},
    // Data that hardly compresses, each byte coded, unpacks about 85 ms for each MB.
    TiffCoding{tiff::kLzma, 85.0, 5000},
    TiffCoding{tiff::kZstd, 3.0, 2500},
    // Its strips and tiles are WebP pictures of their own, each started afresh.
    TiffCoding{tiff::kWebP, 12.0, 17000},
};

const TiffCoding* tiffCoding(std::uint32_t compression) {
    const auto* found =
        std::find_if(kTiffCodings.begin(), kTiffCodings.end(),
                     [&](const TiffCoding& c) { return c.compression == compression; });
    return found == kTiffCodings.end() ? nullptr : found;
}

// The bytes of samples of one pixel, at least one; the numbers are the file's own, up to 65535.
double tiffSampleBytesPerPixel(const TiffDirectory& directory) {
    const double bits = double(std::min<std::uint32_t>(directory.samplesPerPixel, 65535)) *
                        std::min<std::uint32_t>(directory.bitsPerSample, 65535);
    return std::max(1.0, bits / 8);
}

double pngSampleBytesPerPixel(const PngHeader& png) {
    int channels = 1;
    switch (png.colourType) {
    case 2:
        channels = 3;
        break;
    case 4:
        channels = 2;
        break;
    case 6:
        channels = 4;
        break;
    default:
        break;
    }
    return std::max(1.0, double(channels * std::clamp(png.bitDepth, 1, 16)) / 8);
}

void addPng(DecodingCost& cost, const PngHeader& png) {
    cost.pixelNs = ns::kPngPixel + ns::kPngSampleByte * pngSampleBytesPerPixel(png) +
                   (png.bitDepth > 8 ? ns::kPngDeepPixel : 0);
    if (png.interlaced) {
        cost.pixelNs *= ns::kInterlaceFactor;
        cost.kind = PictureKind::SlowShape;
    }
}

DecodingCost jpegCost(const PictureHeader& header, const JpegLayout& layout) {
    DecodingCost cost;
    cost.pixels = header.width * header.height;
    const double samples = std::max(layout.samplesPerPixel, 1.0);
    cost.pixelNs = samples * (layout.arithmetic ? ns::kArithmeticSample : ns::kHuffmanSample);
    cost.dataBytes = layout.scanBytes;
    cost.byteNs = layout.arithmetic ? ns::kArithmeticByte : ns::kHuffmanByte;
    cost.kind = layout.arithmetic    ? PictureKind::ArithmeticJpeg
                : layout.multiScan() ? PictureKind::ProgressiveJpeg
                                     : PictureKind::Plain;
    if (layout.multiScan()) {
        cost.pixelNs += samples * ns::kCoefficientSample;
        cost.scanPixels = cost.pixels * std::max(layout.scans - 1, 0);
        cost.scanPixelNs = ns::kScanPixel;
    }
    return cost;
}

std::optional<DecodingCost> tiffCost(const TiffDirectory& directory, DecodingCost cost) {
    const TiffCoding* coding = tiffCoding(directory.compression);
    if (coding == nullptr) {
        return std::nullopt;
    }
    cost.pixelNs = ns::kTiffPixel + coding->sampleByteNs * tiffSampleBytesPerPixel(directory);
    cost.units = static_cast<std::int64_t>(std::min<std::uint64_t>(
        std::max(directory.strips, directory.tiles), std::uint64_t(INT64_MAX / 2)));
    cost.unitNs = coding->unitNs;
    const bool planar = directory.planarConfig == 2 && directory.samplesPerPixel > 1;
    if (planar) {
        cost.pixelNs += ns::kTiffPlanarPixel;
    }
    if (coding->sampleByteNs >= ns::kTiffPixel) {
        cost.kind = PictureKind::SlowTiff;
    }
    if (planar || directory.tiles > 0) {
        cost.kind = PictureKind::SlowShape;
    }
    return cost;
}

} // namespace

std::optional<DecodingCost> decodingCost(const PictureHeader& header) {
    if (header.format == PictureFormat::Jpeg && header.jpeg) {
        return jpegCost(header, *header.jpeg);
    }
    DecodingCost cost;
    cost.pixels = header.width * header.height;
    cost.kind = header.deepColour ? PictureKind::DeepColour : PictureKind::Plain;
    if (header.tiff) {
        return tiffCost(*header.tiff, cost);
    }
    if (header.png) {
        addPng(cost, *header.png);
        if (header.format == PictureFormat::Ico) {
            cost.pixelNs += ns::kIconPngPixel;
        }
        return cost;
    }
    switch (header.format) {
    case PictureFormat::Gif:
        cost.pixelNs = ns::kGifPixel;
        break;
    case PictureFormat::WebP:
        cost.pixelNs = ns::kWebPPixel;
        break;
    case PictureFormat::Bmp:
    case PictureFormat::Ico: // an icon's bitmap
        cost.pixelNs = ns::kBmpPixel;
        break;
    case PictureFormat::Png: // without a header read: the slowest of its kind
        cost.pixelNs =
            (ns::kPngPixel + ns::kPngSampleByte * 8 + ns::kPngDeepPixel) * ns::kInterlaceFactor;
        break;
    case PictureFormat::Jpeg:
    case PictureFormat::Tiff:
        return std::nullopt;
    }
    return cost;
}

namespace {

struct Judge {
    const PictureHeader& header;

    std::int64_t pixels() const { return header.width * header.height; }

    LoadReport refuse(Outcome outcome, PictureKind kind, std::int64_t amount,
                      std::int64_t limit) const {
        LoadReport report;
        report.outcome = outcome;
        report.hasFormat = true;
        report.format = header.format;
        report.kind = kind;
        report.width = static_cast<std::int32_t>(std::min<std::int64_t>(header.width, INT32_MAX));
        report.height = static_cast<std::int32_t>(std::min<std::int64_t>(header.height, INT32_MAX));
        report.amount = amount;
        report.limit = limit;
        return report;
    }
};

LoadReport allowed() {
    LoadReport report;
    report.outcome = Outcome::Decoded;
    return report;
}

std::int64_t floorOf(double value) {
    return value <= 0 ? 0 : value >= double(INT64_MAX / 2) ? INT64_MAX / 2 : std::int64_t(value);
}

// The limits that hold whatever the picture costs: memory, the scans a JPEG may have, and the
// pixels of a picture decoded whole.
// The pixels a picture of this shape may have within the budget's time, as the cost grows with
// them; no limit for one within it.
std::int64_t pixelsWithinCost(const DecodingCost& cost) {
    const double total = cost.nanoseconds();
    return total <= double(budget::kDecodeNanoseconds)
               ? INT64_MAX
               : floorOf(double(cost.pixels) * double(budget::kDecodeNanoseconds) / total);
}

// A refusal for too many pixels gives the lowest of the limits the picture is over, so that a
// picture of fewer pixels than it says is let through.
std::optional<LoadReport> judgeShape(const Judge& judge, const DecodingCost& cost) {
    const PictureHeader& header = judge.header;
    if (header.format == PictureFormat::Jpeg && header.jpeg) {
        const JpegLayout& layout = *header.jpeg;
        if (layout.scans > budget::kJpegScans) {
            return judge.refuse(Outcome::TooManyScans, cost.kind, layout.scans, budget::kJpegScans);
        }
        const std::int64_t pixelLimit =
            layout.multiScan()
                ? floorOf(double(budget::kCoefficientBytes) /
                          (budget::kBytesPerCoefficient * std::max(layout.samplesPerPixel, 1.0)))
                : budget::kSequentialJpegPixels;
        if (judge.pixels() > pixelLimit) {
            return judge.refuse(Outcome::TooManyPixels, cost.kind, judge.pixels(),
                                std::min(pixelLimit, pixelsWithinCost(cost)));
        }
        return std::nullopt;
    }
    const std::int64_t limit = std::min(
        budget::kFullDecodePixels, budget::kDecodeBytes / std::max(header.peakBytesPerPixel, 1));
    if (judge.pixels() > limit) {
        return judge.refuse(Outcome::TooManyPixels, cost.kind, judge.pixels(),
                            std::min(limit, pixelsWithinCost(cost)));
    }
    return std::nullopt;
}

// A picture the model says takes longer than the budget, refused by the figure that weighs most
// in its cost: its scans, its image data, or else its pixels, each with the most of it that a
// picture otherwise like this one may have.
LoadReport judgeCost(const Judge& judge, const DecodingCost& cost) {
    const double total = cost.nanoseconds();
    const auto budgetNs = double(budget::kDecodeNanoseconds);
    if (total <= budgetNs) {
        return allowed();
    }
    const double scanPart = double(cost.scanPixels) * cost.scanPixelNs;
    const double dataPart = double(cost.dataBytes) * cost.byteNs;
    const double rest = total - scanPart - dataPart;
    if (scanPart > dataPart && scanPart > rest && judge.header.jpeg) {
        // Scans after the first, as many as the rest of the budget pays for.
        const double perScan = double(cost.pixels) * cost.scanPixelNs;
        const std::int64_t scans = 1 + floorOf((budgetNs - rest - dataPart) / perScan);
        if (scans >= 1 && scans < judge.header.jpeg->scans) {
            return judge.refuse(Outcome::TooManyScans, cost.kind, judge.header.jpeg->scans,
                                std::max<std::int64_t>(scans, 1));
        }
    }
    if (dataPart > rest && cost.byteNs > 0) {
        const std::int64_t bytes = floorOf((budgetNs - rest - scanPart) / cost.byteNs);
        if (bytes > 0) {
            return judge.refuse(Outcome::TooMuchData, cost.kind, cost.dataBytes, bytes);
        }
    }
    // Everything grows with the pixels of a picture of this shape.
    const std::int64_t pixels = floorOf(double(cost.pixels) * budgetNs / total);
    return judge.refuse(Outcome::TooManyPixels, cost.kind, judge.pixels(),
                        std::min(pixels, judge.pixels() - 1));
}

} // namespace

bool tiffSamplesAreShown(const TiffDirectory& directory) {
    switch (directory.bitsPerSample) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
        return true;
    case 32:
        return directory.sampleFormat == tiff::kFloatingPoint &&
               directory.photometric == tiff::kRgb && directory.samplesPerPixel >= 3;
    default:
        return false;
    }
}

std::int64_t decodingBytes(const PictureHeader& header) {
    const std::int64_t pixels = header.width * header.height;
    if (header.format == PictureFormat::Jpeg && header.jpeg) {
        // Decoded at an eighth of its size, a JPEG of one scan needs little but its coefficients
        // of several.
        return header.jpeg->multiScan()
                   ? static_cast<std::int64_t>(double(pixels) * header.jpeg->samplesPerPixel *
                                               budget::kBytesPerCoefficient)
                   : 0;
    }
    return pixels * header.peakBytesPerPixel;
}

LoadReport judgeBudget(const PictureHeader& header) {
    const Judge judge{header};
    if (header.format == PictureFormat::Jpeg && header.jpeg) {
        const JpegLayout& layout = *header.jpeg;
        if (layout.precision != 8 || layout.lossless || layout.differential) {
            return judge.refuse(Outcome::UnsupportedJpeg, PictureKind::Plain, 0, 0);
        }
    }
    if (header.tiff && !tiffSamplesAreShown(*header.tiff)) {
        return judge.refuse(Outcome::UnsupportedTiff, PictureKind::TiffSamples,
                            header.tiff->bitsPerSample, 0);
    }
    const std::optional<DecodingCost> cost = decodingCost(header);
    if (!cost) {
        return judge.refuse(Outcome::UnsupportedTiff, PictureKind::Plain,
                            header.tiff ? header.tiff->compression : 0, 0);
    }
    if (std::optional<LoadReport> verdict = judgeShape(judge, *cost)) {
        return *verdict;
    }
    if (LoadReport verdict = judgeCost(judge, *cost); verdict.outcome != Outcome::Decoded) {
        return verdict;
    }
    // Within the budget, and still more than a lowered memory limit leaves.
    const std::int64_t needed = decodingBytes(header);
    if (header.memoryAvailable > 0 && needed > header.memoryAvailable) {
        return judge.refuse(Outcome::OutOfMemory, PictureKind::Plain, needed,
                            header.memoryAvailable);
    }
    return allowed();
}

} // namespace orvik::checks
