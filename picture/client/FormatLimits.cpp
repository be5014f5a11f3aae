#include "FormatLimits.h"

#include <algorithm>
#include <array>

namespace orvik {

namespace {

constexpr std::int64_t kMiB = 1024 * 1024;

using F = PictureFormat;
using K = PictureKind;
using O = Outcome;

// The budget refuses by a model of each picture's cost: the limit it gives is the most of the
// figure a picture like the one refused may have, so these are the most any such limit can be.
constexpr std::array kLimits{
    FormatLimit{F::Jpeg, K::Plain, O::TooManyPixels, 160'000'000},
    FormatLimit{F::Jpeg, K::ArithmeticJpeg, O::TooManyPixels, 160'000'000},
    // 64 million for a grey one; fewer for colour.
    FormatLimit{F::Jpeg, K::ProgressiveJpeg, O::TooManyPixels, 64'000'000},
    FormatLimit{F::Jpeg, K::ArithmeticJpeg, O::TooManyScans, 500},
    FormatLimit{F::Jpeg, K::ProgressiveJpeg, O::TooManyScans, 500},
    // A second's worth at 150 ns a byte.
    FormatLimit{F::Jpeg, K::ArithmeticJpeg, O::TooMuchData, 6'666'666},
    FormatLimit{F::Jpeg, K::ProgressiveJpeg, O::TooMuchData, 64 * kMiB},
    FormatLimit{F::Png, K::Plain, O::TooManyPixels, 40'000'000},
    FormatLimit{F::Png, K::DeepColour, O::TooManyPixels, 40'000'000},
    FormatLimit{F::Png, K::SlowShape, O::TooManyPixels, 40'000'000},
    FormatLimit{F::Gif, K::Plain, O::TooManyPixels, 40'000'000},
    FormatLimit{F::Gif, K::DeepColour, O::TooManyPixels, 40'000'000},
    FormatLimit{F::Bmp, K::Plain, O::TooManyPixels, 40'000'000},
    FormatLimit{F::Bmp, K::DeepColour, O::TooManyPixels, 40'000'000},
    // A second's worth at 45 ns a pixel.
    FormatLimit{F::WebP, K::Plain, O::TooManyPixels, 22'222'222},
    FormatLimit{F::WebP, K::DeepColour, O::TooManyPixels, 22'222'222},
    FormatLimit{F::Tiff, K::Plain, O::TooManyPixels, 40'000'000},
    FormatLimit{F::Tiff, K::DeepColour, O::TooManyPixels, 40'000'000},
    FormatLimit{F::Tiff, K::SlowTiff, O::TooManyPixels, 40'000'000},
    FormatLimit{F::Tiff, K::SlowShape, O::TooManyPixels, 40'000'000},
    FormatLimit{F::Ico, K::Plain, O::TooManyPixels, 40'000'000},
    FormatLimit{F::Ico, K::DeepColour, O::TooManyPixels, 40'000'000},
    FormatLimit{F::Ico, K::SlowShape, O::TooManyPixels, 40'000'000},
};

bool hasFigures(Outcome outcome) {
    return outcome == O::TooManyPixels || outcome == O::TooManyScans || outcome == O::TooMuchData;
}

} // namespace

std::span<const FormatLimit> formatLimits() { return kLimits; }

bool withinFormatLimits(const LoadReport& report) {
    if (report.outcome == O::Decoded) {
        if (!report.hasFormat) {
            return true;
        }
        std::int64_t largest = 0;
        for (const FormatLimit& row : kLimits) {
            if (row.format == report.format && row.outcome == O::TooManyPixels) {
                largest = std::max(largest, row.largestLimit);
            }
        }
        return std::int64_t(report.width) * report.height <= largest;
    }
    if (!hasFigures(report.outcome)) {
        return true;
    }
    return report.hasFormat && std::ranges::any_of(kLimits, [&](const FormatLimit& row) {
               return row.format == report.format && row.kind == report.kind &&
                      row.outcome == report.outcome && report.limit <= row.largestLimit;
           });
}

} // namespace orvik
