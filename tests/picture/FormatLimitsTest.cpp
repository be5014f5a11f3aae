// The window's own table of each format's limits: a refusal or a picture beyond its format's is
// no decoder's, and every refusal the decoder's budget makes, however far over, fits the table.
#include "FormatLimits.h"

#include "PictureBudget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orvik;
using namespace orvik::checks;

namespace {

// The amount is one over the limit, the least that makes a refusal consistent: 40,000,000 gives
// 40,000,001. What a row tests is then whether the limit belongs to the format and kind, not how
// far over the picture is.
LoadReport refusal(Outcome outcome, PictureFormat format, PictureKind kind, std::int64_t limit) {
    LoadReport report;
    report.outcome = outcome;
    report.hasFormat = true;
    report.format = format;
    report.kind = kind;
    report.amount = limit + 1;
    report.limit = limit;
    return report;
}

// Sets neither kind, amount nor limit, so a decoded report is judged by its format and its size.
LoadReport decoded(PictureFormat format, std::int32_t width, std::int32_t height) {
    LoadReport report;
    report.outcome = Outcome::Decoded;
    report.hasFormat = true;
    report.format = format;
    report.width = width;
    report.height = height;
    return report;
}

constexpr std::int64_t kMiB = 1024 * 1024;

// `believed` is what withinFormatLimits() must return for the report.
struct Row {
    std::string name;
    LoadReport report;
    bool believed;
};

} // namespace

TEST(FormatLimits, BelievesOnlyTheFormatsOwnFigures) {
    using F = PictureFormat;
    using K = PictureKind;
    using O = Outcome;
    // The same figure is tried on different formats, or on both sides of an edge: 160 million
    // pixels hold for a JPEG but not for a PNG, and 500 scans hold where 501 do not. Other rows
    // pair a kind or an outcome with a format that cannot have it, such as scans of a PNG; there
    // even a small limit must be rejected. In the last rows the product of the sides counts: 8 ×
    // 5,000,000 is 40 million, 10,000 × 5,000 is 50 million.
    const std::vector<Row> rows{
        {"a JPEG of up to 160 million pixels",
         refusal(O::TooManyPixels, F::Jpeg, K::Plain, 160'000'000), true},
        {"a PNG of up to 160 million pixels",
         refusal(O::TooManyPixels, F::Png, K::Plain, 160'000'000), false},
        {"a PNG of up to 40 million pixels",
         refusal(O::TooManyPixels, F::Png, K::Plain, 40'000'000), true},
        {"a deep PNG of up to 10 million pixels",
         refusal(O::TooManyPixels, F::Png, K::DeepColour, 10'000'000), true},
        {"a WebP of up to 22.2 million pixels",
         refusal(O::TooManyPixels, F::WebP, K::Plain, 22'222'222), true},
        {"a WebP of up to 28 million pixels",
         refusal(O::TooManyPixels, F::WebP, K::Plain, 28'000'000), false},
        {"a WebP of up to 40 million pixels",
         refusal(O::TooManyPixels, F::WebP, K::Plain, 40'000'000), false},
        {"a slow TIFF of up to 30 million pixels",
         refusal(O::TooManyPixels, F::Tiff, K::SlowTiff, 30'000'000), true},
        {"a slow PNG", refusal(O::TooManyPixels, F::Png, K::SlowTiff, 1'000'000), false},
        {"a progressive PNG", refusal(O::TooManyPixels, F::Png, K::ProgressiveJpeg, 1'000'000),
         false},
        {"an arithmetic JPEG of up to 40 million pixels",
         refusal(O::TooManyPixels, F::Jpeg, K::ArithmeticJpeg, 40'000'000), true},
        {"an arithmetic JPEG of up to 161 million pixels",
         refusal(O::TooManyPixels, F::Jpeg, K::ArithmeticJpeg, 161'000'000), false},
        {"an interlaced PNG of up to 29 million pixels",
         refusal(O::TooManyPixels, F::Png, K::SlowShape, 29'000'000), true},
        {"a JPEG stored in a slow shape", refusal(O::TooManyPixels, F::Jpeg, K::SlowShape, 1000),
         false},
        {"a progressive JPEG of up to 500 scans",
         refusal(O::TooManyScans, F::Jpeg, K::ProgressiveJpeg, 500), true},
        {"a progressive JPEG of up to 501 scans",
         refusal(O::TooManyScans, F::Jpeg, K::ProgressiveJpeg, 501), false},
        {"scans of a PNG", refusal(O::TooManyScans, F::Png, K::Plain, 10), false},
        {"24 MiB of progressive JPEG data",
         refusal(O::TooMuchData, F::Jpeg, K::ProgressiveJpeg, 24 * kMiB), true},
        {"24 MiB of arithmetic JPEG data",
         refusal(O::TooMuchData, F::Jpeg, K::ArithmeticJpeg, 24 * kMiB), false},
        {"a limit of no format",
         [] {
             // A limit of 1,000 is far under the 40 million accepted for a plain PNG, so only the
             // cleared hasFormat can make this report unbelievable.
             LoadReport report = refusal(O::TooManyPixels, F::Png, K::Plain, 1000);
             report.hasFormat = false;
             return report;
         }(),
         false},
        {"a damaged GIF", refusal(O::Damaged, F::Gif, K::Plain, 0), true},
        {"a PNG of 40 million pixels shown", decoded(F::Png, 8, 5'000'000), true},
        {"a PNG of 50 million pixels shown", decoded(F::Png, 10'000, 5'000), false},
        {"a JPEG of 150 million pixels shown", decoded(F::Jpeg, 15'000, 10'000), true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(withinFormatLimits(row.report), row.believed) << row.name;
    }
}

// However far over a limit a picture is, the budget's refusal is one the window believes.
TEST(FormatLimits, TakeEveryRefusalOfTheBudget) {
    std::vector<PictureHeader> headers;
    // Returns a pointer into `headers`, which the next push_back may invalidate by moving the
    // elements. Each caller therefore uses it within the same statement, to attach the header of
    // its format, and never keeps it.
    const auto add = [&](PictureFormat format, std::int64_t pixels, int bytesPerPixel, bool deep) {
        PictureHeader header;
        header.format = format;
        // A single row as wide as the whole picture, so the pixel count is exactly `pixels` with
        // no need to find two sides for it.
        header.width = pixels;
        header.height = 1;
        header.peakBytesPerPixel = bytesPerPixel;
        header.deepColour = deep;
        headers.push_back(header);
        return &headers.back();
    };
    // 50 million is a little over the 40 million of a plain PNG but under the 160 million of a
    // plain JPEG; 2^40, about 1.1 trillion, is far beyond both.
    for (const std::int64_t pixels : {std::int64_t(50'000'000), std::int64_t(1) << 40}) {
        for (const PictureFormat format :
             {PictureFormat::Png, PictureFormat::Gif, PictureFormat::Bmp, PictureFormat::WebP,
              PictureFormat::Ico}) {
            for (const int bytesPerPixel : {4, 8, 16, 24}) {
                add(format, pixels, bytesPerPixel, bytesPerPixel >= 16);
                // An icon can hold a PNG image, so both formats are tried a second time with a PNG
                // header. It is interlaced, to reach the limits of slow shapes too, and its bit
                // depth of 16 goes with the same 16 bytes per pixel that mark deep colour.
                if (format == PictureFormat::Png || format == PictureFormat::Ico) {
                    PngHeader png;
                    png.bitDepth = bytesPerPixel >= 16 ? 16 : 8;
                    png.colourType = 6;
                    png.interlaced = true;
                    add(format, pixels, bytesPerPixel, bytesPerPixel >= 16)->png = png;
                }
            }
        }
        for (const std::uint32_t compression :
             {tiff::kNone, tiff::kLzw, tiff::kLzma, tiff::kWebP}) {
            for (const std::uint32_t bits : {8u, 16u}) {
                TiffDirectory directory;
                directory.compression = compression;
                directory.bitsPerSample = bits;
                directory.samplesPerPixel = 4;
                // Four samples of `bits` bits take bits / 2 bytes: 4 bytes a pixel at 8 bits, 8
                // bytes at 16.
                add(PictureFormat::Tiff, pixels, static_cast<int>(bits / 2), bits == 16)->tiff =
                    directory;
                // In tiles of 16 × 16, each sample in a plane of its own.
                directory.tiles = std::uint64_t(pixels / 256 * 4);
                // Separate planes are why the tile count is multiplied by 4: 50,000,000 / 256
                // gives 195,312 tiles a plane, 781,248 in all. For 2^40 pixels it is 2^34, more
                // than 32 bits hold, hence the 64-bit type.
                directory.planarConfig = 2;
                add(PictureFormat::Tiff, pixels, static_cast<int>(bits / 2), bits == 16)->tiff =
                    directory;
            }
        }
        for (const bool arithmetic : {false, true}) {
            for (const bool progressive : {false, true}) {
                // Samples per pixel over all components: 1.0 for grey, 1.5 for colour with chroma
                // halved both ways (1 + 1/4 + 1/4), 3.0 for colour at full resolution.
                for (const double samples : {1.0, 1.5, 3.0}) {
                    JpegLayout layout;
                    layout.precision = 8;
                    layout.arithmetic = arithmetic;
                    layout.progressive = progressive;
                    layout.scans = progressive ? 12 : 1;
                    layout.samplesPerPixel = samples;
                    add(PictureFormat::Jpeg, pixels, 4, false)->jpeg = layout;
                    // Small, and with too many scans or too much data.
                    layout.scans = 100'000;
                    // At 1,000 pixels the size gives no cause to refuse, so a refusal here has to
                    // come from the scans, or below from the data.
                    add(PictureFormat::Jpeg, 1000, 4, false)->jpeg = layout;
                    // Puts the scans back to an ordinary number, so that the next header is
                    // excessive in its data alone.
                    layout.scans = progressive ? 12 : 1;
                    // Well over the 24 MiB that the table above accepts as a limit for progressive
                    // JPEG data.
                    layout.scanBytes = 60 * kMiB;
                    add(PictureFormat::Jpeg, 1000, 4, false)->jpeg = layout;
                }
            }
        }
    }
    int refused = 0;
    for (const PictureHeader& header : headers) {
        const LoadReport report = judgeBudget(header);
        // Some combinations fit the budget, such as a size one format allows and another does not;
        // they yield no refusal to compare.
        if (report.outcome == Outcome::Decoded) {
            continue;
        }
        ++refused;
        EXPECT_TRUE(withinFormatLimits(report))
            << "format " << int(header.format) << ", " << header.width << " pixels, outcome "
            << int(report.outcome) << ", kind " << int(report.kind) << ", limit " << report.limit;
    }
    // Keeps the loop from passing without having checked anything, should the budget come to
    // accept nearly everything. Each of the two sizes adds 80 headers: 28 for the formats of the
    // first loop, 16 for TIFF and 36 for JPEG. More than 100 of the 160 must be refused, so
    // removing combinations above may require a new figure here.
    EXPECT_GT(refused, 100);
}
