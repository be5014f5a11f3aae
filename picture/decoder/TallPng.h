#pragma once

#include <QImage>

#include <cstdint>
#include <optional>
#include <span>

namespace orvik {

// What the header of a PNG says that is wider or taller than the PNG library reads unless told
// otherwise (a million pixels a side), which Qt's reader does not tell it: such a picture is
// read here, at the same cost, with the library's limits set to the picture's own size.
struct TallPng {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool alpha = false; // an alpha channel, or a colour or grey made transparent (tRNS)
};

// The header of a PNG with a side over a million pixels; nothing for any other file.
std::optional<TallPng> readTallPngHeader(std::span<const std::uint8_t> bytes);

// Such a PNG at its full size, 8 bits a colour: ARGB32 with alpha, else RGB32. Null when the
// library cannot read it whole.
QImage readTallPng(std::span<const std::uint8_t> bytes);

} // namespace orvik
