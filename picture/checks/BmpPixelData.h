#pragma once

#include <cstdint>
#include <span>

namespace orvik::checks {

// Whether the BMP file holds all the pixel data its header announces. Qt's reader leaves the
// rows of a file cut short blank and reports success.
bool bmpPixelDataIsWhole(std::span<const std::uint8_t> bytes);

} // namespace orvik::checks
