#include "PictureBudget.h"

#include "Wire.h"

#include <algorithm>
#include <array>
#include <climits>

namespace orvik::checks {

// Every refusal of the budget holds on the wire, which bounds its figures.
static_assert(std::max({budget::kSequentialJpegPixels, budget::kArithmeticJpegPixels,
                        budget::kFullDecodePixels}) <= protocol::kLargestPixelLimit &&
              budget::kArithmeticJpegScanBytes <= kPictureFileBytes &&
              budget::kMultiScanJpegScanBytes <= kPictureFileBytes);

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

LoadReport judgeMultiScan(const Judge& judge, const JpegLayout& layout) {
    const PictureKind kind = PictureKind::ProgressiveJpeg;
    const auto pixelLimit = static_cast<std::int64_t>(
        double(budget::kCoefficientBytes) /
        (budget::kBytesPerCoefficient * std::max(layout.samplesPerPixel, 1.0)));
    if (judge.pixels() > pixelLimit) {
        return judge.refuse(Outcome::TooManyPixels, kind, judge.pixels(), pixelLimit);
    }
    const std::int64_t scanLimit = std::min<std::int64_t>(
        budget::kJpegScans, budget::kJpegScanPixels / std::max<std::int64_t>(judge.pixels(), 1));
    if (layout.scans > scanLimit) {
        return judge.refuse(Outcome::TooManyScans, kind, layout.scans, scanLimit);
    }
    if (layout.scanBytes > budget::kMultiScanJpegScanBytes) {
        return judge.refuse(Outcome::TooMuchData, kind, layout.scanBytes,
                            budget::kMultiScanJpegScanBytes);
    }
    return allowed();
}

LoadReport judgeJpeg(const Judge& judge, const JpegLayout& layout) {
    if (layout.precision != 8 || layout.lossless || layout.differential) {
        return judge.refuse(Outcome::UnsupportedJpeg, PictureKind::Plain, 0, 0);
    }
    const PictureKind kind = layout.arithmetic    ? PictureKind::ArithmeticJpeg
                             : layout.multiScan() ? PictureKind::ProgressiveJpeg
                                                  : PictureKind::Plain;
    if (layout.scans > budget::kJpegScans) {
        return judge.refuse(Outcome::TooManyScans, kind, layout.scans, budget::kJpegScans);
    }
    if (layout.arithmetic) {
        if (judge.pixels() > budget::kArithmeticJpegPixels) {
            return judge.refuse(Outcome::TooManyPixels, kind, judge.pixels(),
                                budget::kArithmeticJpegPixels);
        }
        if (layout.scanBytes > budget::kArithmeticJpegScanBytes) {
            return judge.refuse(Outcome::TooMuchData, kind, layout.scanBytes,
                                budget::kArithmeticJpegScanBytes);
        }
    }
    if (layout.multiScan()) {
        return judgeMultiScan(judge, layout);
    }
    if (judge.pixels() > budget::kSequentialJpegPixels) {
        return judge.refuse(Outcome::TooManyPixels, kind, judge.pixels(),
                            budget::kSequentialJpegPixels);
    }
    return allowed();
}

// The compressions that the TIFF library in Qt's reader decodes (libtiff 4.5), each with the
// pixels of its slowest allowed file without and with a predictor, and for those whose decoding
// takes time for every byte they unpack, the bytes of samples they may unpack. Any other
// compression is refused before it is read: JBIG (its decoder reads no file of several strips),
// JPEG 2000, JPEG XL, old-style JPEG and the rest that library has no decoder for.
struct TiffCodingLimit {
    std::uint32_t compression;
    std::int64_t pixels;
    std::int64_t predictedPixels;
    std::int64_t sampleBytes = 0; // 0: no limit of its own
};

constexpr std::int64_t kAny = budget::kFullDecodePixels;

constexpr std::array kTiffCodings{
    TiffCodingLimit{tiff::kNone, kAny, kAny},
    TiffCodingLimit{tiff::kCcittRle, kAny, kAny},
    TiffCodingLimit{tiff::kCcittFax3, kAny, kAny},
    TiffCodingLimit{tiff::kCcittFax4, kAny, kAny},
    TiffCodingLimit{tiff::kCcittRleW, kAny, kAny},
    TiffCodingLimit{tiff::kLzw, kAny, kAny},
    TiffCodingLimit{tiff::kJpeg, kAny, kAny},
    TiffCodingLimit{tiff::kAdobeDeflate, kAny, kAny},
    TiffCodingLimit{tiff::kDeflate, kAny, kAny},
    TiffCodingLimit{tiff::kPackBits, kAny, kAny},
    TiffCodingLimit{tiff::kPixarLog, kAny, kAny},
    TiffCodingLimit{tiff::kLerc, kAny, kAny},
    // Data that hardly compresses, each byte coded, unpacks about 75 ms for each MB, with or
    // without a predictor; data that does not compress at all is stored as it is.
    TiffCodingLimit{tiff::kLzma, kAny, kAny, budget::kLzmaTiffSampleBytes},
    TiffCodingLimit{tiff::kZstd, kAny, kAny},
    // Its strips are WebP pictures of a few rows each, about 37 ms for each million pixels.
    TiffCodingLimit{tiff::kWebP, budget::kWebPTiffPixels, budget::kWebPTiffPixels},
};

// The bytes of samples of one pixel, at least one; the numbers are the file's own, up to 65535.
std::int64_t sampleBytesPerPixel(const TiffDirectory& directory) {
    const std::uint64_t bits =
        std::uint64_t(std::min<std::uint32_t>(directory.samplesPerPixel, 65535)) *
        std::min<std::uint32_t>(directory.bitsPerSample, 65535);
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(bits / 8));
}

LoadReport judgeFullDecode(const Judge& judge) {
    const PictureHeader& header = judge.header;
    std::int64_t limit = std::min(budget::kFullDecodePixels,
                                  budget::kDecodeBytes / std::max(header.peakBytesPerPixel, 1));
    PictureKind kind = header.deepColour ? PictureKind::DeepColour : PictureKind::Plain;
    if (header.format == PictureFormat::WebP) {
        limit = std::min(limit, budget::kWebPPixels);
    }
    if (header.tiff) {
        if (!tiffSamplesAreShown(*header.tiff)) {
            return judge.refuse(Outcome::UnsupportedTiff, PictureKind::TiffSamples,
                                header.tiff->bitsPerSample, 0);
        }
        const std::optional<std::int64_t> coding = tiffCodingPixels(*header.tiff);
        if (!coding) {
            return judge.refuse(Outcome::UnsupportedTiff, PictureKind::Plain,
                                header.tiff->compression, 0);
        }
        if (*coding < limit) {
            limit = *coding;
            kind = PictureKind::SlowTiff;
        }
    }
    if (judge.pixels() > limit) {
        return judge.refuse(Outcome::TooManyPixels, kind, judge.pixels(), limit);
    }
    return allowed();
}

} // namespace

std::optional<std::int64_t> tiffCodingPixels(const TiffDirectory& directory) {
    for (const TiffCodingLimit& coding : kTiffCodings) {
        if (coding.compression == directory.compression) {
            const std::int64_t pixels =
                directory.predictor == tiff::kNoPredictor ? coding.pixels : coding.predictedPixels;
            return coding.sampleBytes == 0
                       ? pixels
                       : std::min(pixels, coding.sampleBytes / sampleBytesPerPixel(directory));
        }
    }
    return std::nullopt;
}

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
    const LoadReport verdict = header.format == PictureFormat::Jpeg && header.jpeg
                                   ? judgeJpeg(judge, *header.jpeg)
                                   : judgeFullDecode(judge);
    if (verdict.outcome != Outcome::Decoded) {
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
