// Every limit of the budget at its edge and one past it, with the reason and the limit that the
// user is told.
#include "PictureBudget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

using namespace orvik;
using namespace orvik::checks;

namespace {

struct Case {
    std::string name;
    PictureHeader header;
    Outcome outcome;
    std::int64_t limit = 0;
};

JpegLayout jpegLayout(double samplesPerPixel = 1.5) {
    JpegLayout layout;
    layout.precision = 8;
    layout.components = 3;
    layout.scans = 1;
    layout.samplesPerPixel = samplesPerPixel;
    layout.ended = true;
    return layout;
}

// A header of `pixels` pixels in one row: only their number counts.
PictureHeader jpeg(std::int64_t pixels, JpegLayout layout = jpegLayout()) {
    PictureHeader header;
    header.format = PictureFormat::Jpeg;
    header.width = pixels;
    header.height = 1;
    header.jpeg = layout;
    return header;
}

PictureHeader arithmetic(std::int64_t pixels, std::int64_t scanBytes = 0) {
    JpegLayout layout = jpegLayout();
    layout.arithmetic = true;
    layout.scanBytes = scanBytes;
    return jpeg(pixels, layout);
}

PictureHeader progressive(std::int64_t pixels, int scans, std::int64_t scanBytes = 0) {
    JpegLayout layout = jpegLayout();
    layout.progressive = true;
    layout.scans = scans;
    layout.scanBytes = scanBytes;
    return jpeg(pixels, layout);
}

PictureHeader unsupported(int precision, bool lossless, bool differential) {
    JpegLayout layout = jpegLayout();
    layout.precision = precision;
    layout.lossless = lossless;
    layout.differential = differential;
    return jpeg(1000, layout);
}

PictureHeader png(std::int64_t pixels, int peakBytesPerPixel, bool deep = false) {
    PictureHeader header;
    header.format = PictureFormat::Png;
    header.width = pixels;
    header.height = 1;
    header.peakBytesPerPixel = peakBytesPerPixel;
    header.deepColour = deep;
    return header;
}

constexpr std::int64_t kMiB = 1024 * 1024;
// 128 MB of coefficients at two bytes for each of 1.5 samples a pixel.
constexpr std::int64_t kProgressive420Pixels = 42'666'666;

// gtest shows a case by its name, not as the bytes of its fields.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class BudgetLimit : public testing::TestWithParam<Case> {};

TEST_P(BudgetLimit, HoldsAtItsEdge) {
    const Case& c = GetParam();
    const LoadReport report = judgeBudget(c.header);
    EXPECT_EQ(report.outcome, c.outcome);
    if (c.outcome != Outcome::Decoded) {
        EXPECT_EQ(report.limit, c.limit);
        EXPECT_TRUE(report.hasFormat);
        EXPECT_EQ(report.format, c.header.format);
    }
}

using O = Outcome;
INSTANTIATE_TEST_SUITE_P(
    Limits, BudgetLimit,
    testing::Values(
        Case{"sequential_jpeg_pixels", jpeg(160'000'000), O::Decoded},
        Case{"sequential_jpeg_pixels_past", jpeg(160'000'001), O::TooManyPixels, 160'000'000},
        Case{"arithmetic_pixels", arithmetic(40'000'000), O::Decoded},
        Case{"arithmetic_pixels_past", arithmetic(40'000'001), O::TooManyPixels, 40'000'000},
        Case{"arithmetic_data", arithmetic(1000, 8 * kMiB), O::Decoded},
        Case{"arithmetic_data_past", arithmetic(1000, 8 * kMiB + 1), O::TooMuchData, 8 * kMiB},
        Case{"progressive_pixels", progressive(kProgressive420Pixels, 10), O::Decoded},
        Case{"progressive_pixels_past", progressive(kProgressive420Pixels + 1, 10),
             O::TooManyPixels, kProgressive420Pixels},
        Case{"scans", progressive(1000, 500), O::Decoded},
        Case{"scans_past", progressive(1000, 501), O::TooManyScans, 500},
        Case{"scans_of_a_large_picture", progressive(10'000'000, 250), O::Decoded},
        Case{"scans_of_a_large_picture_past", progressive(10'000'000, 251), O::TooManyScans, 250},
        Case{"progressive_data", progressive(1000, 10, 24 * kMiB), O::Decoded},
        Case{"progressive_data_past", progressive(1000, 10, 24 * kMiB + 1), O::TooMuchData,
             24 * kMiB},
        Case{"twelve_bit_jpeg", unsupported(12, false, false), O::UnsupportedJpeg},
        Case{"lossless_jpeg", unsupported(8, true, false), O::UnsupportedJpeg},
        Case{"hierarchical_jpeg", unsupported(8, false, true), O::UnsupportedJpeg},
        Case{"full_decode_pixels", png(40'000'000, 4), O::Decoded},
        Case{"full_decode_pixels_past", png(40'000'001, 4), O::TooManyPixels, 40'000'000},
        Case{"full_decode_memory", png(256 * kMiB / 16, 16, true), O::Decoded},
        Case{"full_decode_memory_past", png(256 * kMiB / 16 + 1, 16, true), O::TooManyPixels,
             256 * kMiB / 16}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// More samples a pixel leave room for fewer pixels in the same coefficients.
TEST(Budget, ProgressiveLimitFollowsTheSampling) {
    PictureHeader header = progressive(21'333'334, 10);
    header.jpeg->samplesPerPixel = 3; // 4:4:4
    EXPECT_EQ(judgeBudget(header).outcome, Outcome::TooManyPixels);
    header.width = 21'333'333;
    EXPECT_EQ(judgeBudget(header).outcome, Outcome::Decoded);
}

// A memory limit lower than the budget's refuses what would not fit under it, before decoding.
TEST(Budget, MemoryLeftByALoweredLimit) {
    PictureHeader header = png(1'000'000, 8);
    header.memoryAvailable = 8'000'000;
    EXPECT_EQ(judgeBudget(header).outcome, Outcome::Decoded);
    header.memoryAvailable = 7'999'999;
    const LoadReport report = judgeBudget(header);
    EXPECT_EQ(report.outcome, Outcome::OutOfMemory);
    EXPECT_EQ(report.amount, 8'000'000);
    EXPECT_EQ(report.limit, 7'999'999);
    // A JPEG of one scan decoded at an eighth of its size needs next to nothing.
    PictureHeader photo = jpeg(100'000'000);
    photo.memoryAvailable = 1;
    EXPECT_EQ(judgeBudget(photo).outcome, Outcome::Decoded);
}

TEST(Budget, ReportsWhatTheUserIsTold) {
    PictureHeader header = png(0, 16, true);
    header.width = 100'000;
    header.height = 100'000;
    const LoadReport report = judgeBudget(header);
    EXPECT_EQ(report.outcome, Outcome::TooManyPixels);
    EXPECT_EQ(report.kind, PictureKind::DeepColour);
    EXPECT_EQ(report.width, 100'000);
    EXPECT_EQ(report.height, 100'000);
    EXPECT_EQ(report.amount, std::int64_t(100'000) * 100'000);
}

PictureHeader tiffFile(std::int64_t pixels, std::uint32_t compression, std::uint32_t predictor) {
    PictureHeader header = png(pixels, 5);
    header.format = PictureFormat::Tiff;
    TiffDirectory directory;
    directory.width = 1;
    directory.height = 1;
    directory.compression = compression;
    directory.predictor = predictor;
    header.tiff = directory;
    return header;
}

// What the TIFF library in Qt's reader decodes nothing of is refused before any strip is read,
// whatever its size, with the compression's code for the record.
TEST(Budget, TiffOfACompressionNotDecodedIsRefused) {
    for (std::uint32_t code : {tiff::kJbig, tiff::kJbigT85, tiff::kJpeg2000, tiff::kJpegXl,
                               tiff::kOldJpeg, std::uint32_t{0}, std::uint32_t{65535}}) {
        const LoadReport report = judgeBudget(tiffFile(10, code, tiff::kNoPredictor));
        EXPECT_EQ(report.outcome, Outcome::UnsupportedTiff) << code;
        EXPECT_EQ(report.amount, code);
        EXPECT_TRUE(report.hasFormat);
    }
    for (std::uint32_t code : {tiff::kNone, tiff::kLzw, tiff::kAdobeDeflate, tiff::kLzma,
                               tiff::kZstd, tiff::kJpeg, tiff::kWebP}) {
        EXPECT_EQ(judgeBudget(tiffFile(10, code, tiff::kNoPredictor)).outcome, Outcome::Decoded)
            << code;
    }
}

// Samples that Qt's TIFF reader would take in and fail on once decoded are refused before, with
// their size for the record; every other kind is left to the pixel limits.
TEST(Budget, TiffSamplesQtDoesNotShowAreRefused) {
    struct Samples {
        std::uint32_t bits;
        std::uint32_t count;
        std::uint32_t format; // 1 unsigned, 2 signed, 3 floating point
        std::uint32_t photometric;
        bool shown;
    };
    constexpr std::uint32_t kGrey = 1;
    const Samples kinds[] = {
        {1, 1, 1, kGrey, true},        {4, 1, 1, kGrey, true},       {8, 2, 1, kGrey, true},
        {8, 1, 2, kGrey, true},        {16, 3, 1, tiff::kRgb, true}, {16, 3, 3, tiff::kRgb, true},
        {32, 3, 3, tiff::kRgb, true},  {32, 4, 3, tiff::kRgb, true}, {32, 1, 3, kGrey, false},
        {32, 1, 2, kGrey, false},      {32, 1, 1, kGrey, false},     {32, 3, 1, tiff::kRgb, false},
        {64, 3, 3, tiff::kRgb, false}, {12, 1, 1, kGrey, false},     {65535, 1, 1, kGrey, false},
    };
    for (const Samples& kind : kinds) {
        PictureHeader header = tiffFile(10, tiff::kNone, tiff::kNoPredictor);
        header.tiff->bitsPerSample = kind.bits;
        header.tiff->samplesPerPixel = kind.count;
        header.tiff->sampleFormat = kind.format;
        header.tiff->photometric = kind.photometric;
        const LoadReport report = judgeBudget(header);
        const std::string row = std::to_string(kind.bits) + " bits, " + std::to_string(kind.count) +
                                " samples, format " + std::to_string(kind.format);
        if (kind.shown) {
            EXPECT_EQ(report.outcome, Outcome::Decoded) << row;
        } else {
            EXPECT_EQ(report.outcome, Outcome::UnsupportedTiff) << row;
            EXPECT_EQ(report.kind, PictureKind::TiffSamples) << row;
            EXPECT_EQ(report.amount, kind.bits) << row;
        }
    }
}

// Each compression and predictor holds its own pixel limit at its edge, the figures of the
// limits table: one below the pixels every other format has is told as this kind of TIFF's.
TEST(Budget, TiffLimitFollowsItsCompressionAndPredictor) {
    struct Row {
        std::uint32_t compression;
        std::int64_t limit; // with and without a predictor
        PictureKind kind;
    };
    constexpr std::int64_t kAnyFormat = 40'000'000;
    const Row rows[] = {
        {tiff::kNone, kAnyFormat, PictureKind::Plain},
        {tiff::kLzw, kAnyFormat, PictureKind::Plain},
        {tiff::kAdobeDeflate, kAnyFormat, PictureKind::Plain},
        {tiff::kDeflate, kAnyFormat, PictureKind::Plain},
        {tiff::kZstd, kAnyFormat, PictureKind::Plain},
        {tiff::kPackBits, kAnyFormat, PictureKind::Plain},
        {tiff::kPixarLog, kAnyFormat, PictureKind::Plain},
        // 16 million bytes of samples, one byte a pixel here.
        {tiff::kLzma, 16'000'000, PictureKind::SlowTiff},
        {tiff::kWebP, 30'000'000, PictureKind::SlowTiff},
    };
    for (const Row& row : rows) {
        for (std::uint32_t predictor : {tiff::kNoPredictor, tiff::kHorizontalPredictor}) {
            EXPECT_EQ(judgeBudget(tiffFile(row.limit, row.compression, predictor)).outcome,
                      Outcome::Decoded)
                << row.compression << " " << predictor;
            const LoadReport past =
                judgeBudget(tiffFile(row.limit + 1, row.compression, predictor));
            EXPECT_EQ(past.outcome, Outcome::TooManyPixels) << row.compression << " " << predictor;
            EXPECT_EQ(past.limit, row.limit) << row.compression << " " << predictor;
            EXPECT_EQ(past.kind, row.kind) << row.compression << " " << predictor;
        }
    }
}

// LZMA unpacks slowly for every byte: its limit follows the bytes of a pixel's samples.
TEST(Budget, LzmaTiffLimitFollowsItsSampleBytes) {
    PictureHeader rgb = tiffFile(0, tiff::kLzma, tiff::kHorizontalPredictor);
    rgb.tiff->samplesPerPixel = 3;
    rgb.tiff->bitsPerSample = 8;
    PictureHeader deep = rgb;
    deep.tiff->samplesPerPixel = 4;
    deep.tiff->bitsPerSample = 16;
    // 16 million bytes of samples: 3 bytes a pixel, then 8.
    for (auto [header, pixels] :
         {std::pair{rgb, std::int64_t(5'333'333)}, std::pair{deep, std::int64_t(2'000'000)}}) {
        header.width = pixels;
        EXPECT_EQ(judgeBudget(header).outcome, Outcome::Decoded);
        header.width = pixels + 1;
        const LoadReport past = judgeBudget(header);
        EXPECT_EQ(past.outcome, Outcome::TooManyPixels);
        EXPECT_EQ(past.limit, pixels);
        EXPECT_EQ(past.kind, PictureKind::SlowTiff);
    }
}

} // namespace
