#pragma once

#include "LoadReport.h"

#include <cstdint>
#include <span>

namespace orvik {

// The limits of each format and kind of picture as the window knows them, the figures of the
// limits table (docs/picture-decoder.md): the most a refusal for a figure over a limit may give
// as that limit.
struct FormatLimit {
    PictureFormat format;
    PictureKind kind;
    Outcome outcome; // TooManyPixels, TooManyScans or TooMuchData
    std::int64_t largestLimit;
};

std::span<const FormatLimit> formatLimits();

// Whether what the decoder said fits the format's limits: a refusal for a figure over a limit
// has a row of its format, kind and outcome and a limit within it, and a decoded picture has no
// more pixels than its format allows in any kind. A refusal of any other outcome has no figure
// to check.
bool withinFormatLimits(const LoadReport& report);

} // namespace orvik
