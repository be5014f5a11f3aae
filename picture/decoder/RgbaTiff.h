#pragma once

#include <QImage>

#include <cstdint>
#include <span>

namespace orvik {

// The TIFF pages that the decoder reads itself, through the TIFF library's own RGBA reading,
// because Qt's reader leaves them out.
enum class RgbaTiff : std::uint8_t {
    None,
    // Grey with an alpha sample: Qt's reader reads it as opaque colour, dropping the alpha.
    GreyWithAlpha,
    // Uncompressed tiles that Qt's reader would convert through the library's RGBA reading
    // without mapping the file: the library then holds each tile in a buffer rounded up to a
    // kilobyte and refuses every tile of another size as having the wrong byte count.
    UncompressedTiles,
};

// Which of them the TIFF's first page is, if any.
RgbaTiff rgbaTiffKind(std::span<const std::uint8_t> bytes);

// The first page of such a TIFF at its full size, in premultiplied 32-bit pixels, turned upright
// as its orientation tag says; null when the TIFF library cannot read it whole.
QImage readRgbaTiff(std::span<const std::uint8_t> bytes);

} // namespace orvik
