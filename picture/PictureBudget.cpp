/*
 * Judges from a picture's header alone whether decoding it stays within the budget, before any
 * pixel is decoded. A JPEG whose layout is known is held to limits on its coding, scans and
 * pixels; anything else, a JPEG without a layout included, is held to the memory its pixels take
 * at their peak. The first limit broken decides the report, which carries the figure and the limit
 * it exceeded. Nothing is kept between calls, but width times height must fit in 64 bits, as it
 * does for sides up to INT32_MAX.
 */
#include "PictureBudget.h"

#include <algorithm>

namespace orvik {

namespace {

// Sides are capped before narrowing, so 3000000000 is reported as 2147483647 rather than wrapping
// to a negative number; amount and limit keep their 64 bits.
LoadReport refusal(const PictureHeader& header, Outcome outcome, PictureKind kind,
                   std::int64_t amount, std::int64_t limit) {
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

// Only the outcome is set, so the format and size of an accepted picture are not in the report.
LoadReport allowed() {
    LoadReport report;
    report.outcome = Outcome::Decoded;
    return report;
}

LoadReport judgeJpeg(const PictureHeader& header, const JpegLayout& layout) {
    const std::int64_t pixels = header.width * header.height;
    if (layout.precision != 8 || layout.lossless || layout.differential) {
        return refusal(header, Outcome::UnsupportedJpeg, PictureKind::Plain, 0, 0);
    }
    // Progressive wins for a file that is both, though its last pixel limit below is still the
    // arithmetic one.
    const PictureKind kind = layout.progressive  ? PictureKind::ProgressiveJpeg
                             : layout.arithmetic ? PictureKind::ArithmeticJpeg
                                                 : PictureKind::Plain;
    // This cap holds at any size; the quotient further down would allow a tiny picture a huge
    // number of scans.
    if (layout.scans > budget::kJpegScans) {
        return refusal(header, Outcome::TooManyScans, kind, layout.scans, budget::kJpegScans);
    }
    if (layout.multiScan()) {
        // More samples per pixel mean fewer pixels: at 3.0 the limit is half of that at 1.5. The
        // floor of 1.0 keeps a zero from dividing.
        const auto limit = static_cast<std::int64_t>(
            double(budget::kCoefficientBytes) /
            (budget::kBytesPerCoefficient * std::max(layout.samplesPerPixel, 1.0)));
        if (pixels > limit) {
            return refusal(header, Outcome::TooManyPixels, PictureKind::ProgressiveJpeg, pixels,
                           limit);
        }
        // Rounding down keeps scans times pixels within the budget: 100 scan pixels over a 30
        // pixel picture would allow 3 scans.
        const std::int64_t scans = budget::kJpegScanPixels / std::max<std::int64_t>(pixels, 1);
        if (layout.scans > scans) {
            return refusal(header, Outcome::TooManyScans, PictureKind::ProgressiveJpeg,
                           layout.scans, scans);
        }
    }
    const std::int64_t limit =
        layout.arithmetic ? budget::kArithmeticJpegPixels : budget::kSequentialJpegPixels;
    if (pixels > limit) {
        return refusal(header, Outcome::TooManyPixels, kind, pixels, limit);
    }
    return allowed();
}

} // namespace

LoadReport judgeBudget(const PictureHeader& header) {
    if (header.format == PictureFormat::Jpeg && header.jpeg) {
        return judgeJpeg(header, *header.jpeg);
    }
    const std::int64_t pixels = header.width * header.height;
    // A peak of zero counts as one byte per pixel, which avoids dividing by zero. A picture
    // exactly at the limit passes.
    const std::int64_t limit = budget::kDecodeBytes / std::max(header.peakBytesPerPixel, 1);
    if (pixels > limit) {
        const PictureKind kind = header.deepColour ? PictureKind::DeepColour : PictureKind::Plain;
        return refusal(header, Outcome::TooManyPixels, kind, pixels, limit);
    }
    return allowed();
}

} // namespace orvik
