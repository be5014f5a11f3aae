/*
 * Decides from a picture's header alone whether decoding it keeps within set limits of time and
 * memory. judgeBudget() sends a JPEG with a known layout to judgeJpeg(), which passes a multi-scan
 * one on to judgeMultiScan(), and sends everything else to judgeFullDecode(). The first check that
 * fails ends the judging with a report that says why. A picture that passes them all is then held
 * against the memory available, using decodingBytes().
 */
#include "PictureBudget.h"

#include <algorithm>
#include <array>
#include <climits>

namespace orvik {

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
        // The report's sides are 32-bit: a width of 3,000,000,000 is reported as 2,147,483,647.
        // The checks use pixels(), which works from the full values.
        report.width = static_cast<std::int32_t>(std::min<std::int64_t>(header.width, INT32_MAX));
        report.height = static_cast<std::int32_t>(std::min<std::int64_t>(header.height, INT32_MAX));
        report.amount = amount;
        report.limit = limit;
        return report;
    }
};

// Only the outcome is set; format and size keep LoadReport's defaults, unlike in a refusal.
LoadReport allowed() {
    LoadReport report;
    report.outcome = Outcome::Decoded;
    return report;
}

LoadReport judgeMultiScan(const Judge& judge, const JpegLayout& layout) {
    const PictureKind kind = PictureKind::ProgressiveJpeg;
    // Three full samples for each pixel give 128,000,000 / (2 × 3) = 21,333,333 pixels; colour at
    // half size both ways gives 1.5 samples and 42,666,666. Uneven sampling factors, such as 4×1
    // beside 1×4, add up to less than one sample, and the floor of 1.0 keeps the limit from rising
    // past 64,000,000.
    const auto pixelLimit = static_cast<std::int64_t>(
        double(budget::kCoefficientBytes) /
        (budget::kBytesPerCoefficient * std::max(layout.samplesPerPixel, 1.0)));
    if (judge.pixels() > pixelLimit) {
        return judge.refuse(Outcome::TooManyPixels, kind, judge.pixels(), pixelLimit);
    }
    // The scans share a fixed amount of work: 10,000,000 pixels leave 250 scans, while 5,000,000
    // or fewer leave the full 500. The inner max keeps an empty picture from dividing by zero.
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
    // An arithmetic JPEG keeps these limits on top of those below. A multi-scan one goes on to
    // judgeMultiScan(), whose refusals call it ProgressiveJpeg; for any other, the larger
    // sequential limit can no longer refuse it.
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
// pixels of its slowest allowed file without and with a predictor. Any other is refused before
// it is read: JBIG (its decoder reads no file of several strips), JPEG 2000, JPEG XL, old-style
// JPEG and the rest that library has no decoder for.
struct TiffCodingLimit {
    std::uint32_t compression;
    std::int64_t pixels;
    std::int64_t predictedPixels;
};

// A row lowers the limit only where it is below the general one: of these, LZMA and WebP are under
// 40,000,000.
constexpr std::array kTiffCodings{
    TiffCodingLimit{tiff::kNone, 40'000'000, 40'000'000},
    TiffCodingLimit{tiff::kCcittRle, 40'000'000, 40'000'000},
    TiffCodingLimit{tiff::kCcittFax3, 40'000'000, 40'000'000},
    TiffCodingLimit{tiff::kCcittFax4, 40'000'000, 40'000'000},
    TiffCodingLimit{tiff::kCcittRleW, 40'000'000, 40'000'000},
    TiffCodingLimit{tiff::kLzw, 40'000'000, 40'000'000},
    TiffCodingLimit{tiff::kJpeg, 40'000'000, 40'000'000},
    TiffCodingLimit{tiff::kAdobeDeflate, 40'000'000, 40'000'000},
    TiffCodingLimit{tiff::kDeflate, 40'000'000, 40'000'000},
    TiffCodingLimit{tiff::kPackBits, 40'000'000, 40'000'000},
    TiffCodingLimit{tiff::kPixarLog, 40'000'000, 40'000'000},
    TiffCodingLimit{tiff::kLerc, 40'000'000, 40'000'000},
    TiffCodingLimit{tiff::kLzma, 6'000'000, 6'000'000},
    TiffCodingLimit{tiff::kZstd, 40'000'000, 40'000'000},
    TiffCodingLimit{tiff::kWebP, 30'000'000, 30'000'000},
};

LoadReport judgeFullDecode(const Judge& judge) {
    const PictureHeader& header = judge.header;
    // The smaller one holds: at 4 bytes a pixel, 268,435,456 / 4 is past 40,000,000, so the pixel
    // limit stays; at 8 bytes it falls to 33,554,432.
    std::int64_t limit = std::min(budget::kFullDecodePixels,
                                  budget::kDecodeBytes / std::max(header.peakBytesPerPixel, 1));
    PictureKind kind = header.deepColour ? PictureKind::DeepColour : PictureKind::Plain;
    if (header.tiff) {
        const std::optional<std::int64_t> coding = tiffCodingPixels(*header.tiff);
        if (!coding) {
            // The amount carries the compression's number here, not a size.
            return judge.refuse(Outcome::UnsupportedTiff, PictureKind::Plain,
                                header.tiff->compression, 0);
        }
        // SlowTiff is named only when the compression sets the limit; otherwise the kind chosen
        // above remains.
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
            return directory.predictor == tiff::kNoPredictor ? coding.pixels
                                                             : coding.predictedPixels;
        }
    }
    return std::nullopt;
}

std::int64_t decodingBytes(const PictureHeader& header) {
    const std::int64_t pixels = header.width * header.height;
    // In several scans, 20,000,000 pixels at 1.5 samples take 60,000,000 bytes. The 0 for one scan
    // means that the memory check in judgeBudget() never refuses such a file.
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
    // This comes after the budget, so a picture over both is refused for the budget. Amount and
    // limit are bytes here, not pixels.
    if (header.memoryAvailable > 0 && needed > header.memoryAvailable) {
        return judge.refuse(Outcome::OutOfMemory, PictureKind::Plain, needed,
                            header.memoryAvailable);
    }
    return allowed();
}

} // namespace orvik
