#pragma once

#include <QImage>

#include <cstdint>
#include <span>

namespace orvik {

// Whether the TIFF's first page is grey with an alpha sample: Qt's reader reads such a page as
// opaque colour, through the TIFF library's RGBA reading, which drops the alpha of 16-bit grey,
// and in pixels without alpha whatever the depth.
bool isGreyWithAlpha(std::span<const std::uint8_t> bytes);

// The first page of a TIFF of grey and alpha, 8 or 16 bits a sample, at its full size with its
// alpha (premultiplied where the file's alpha is), turned upright as its orientation tag says
// where that is a mirror or a half turn; null when the TIFF library cannot read it whole, or
// for a page turned a quarter, which Qt's reader turns instead.
QImage readGreyWithAlpha(std::span<const std::uint8_t> bytes);

} // namespace orvik
