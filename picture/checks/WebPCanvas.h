#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace orvik::checks {

struct WebPCanvas {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The canvas an extended WebP file (one that starts with a VP8X chunk: an animation, or a
// picture with alpha or metadata) states, read without decoding; nothing for a simple file,
// whose picture's own header says its size. Qt's reader makes the canvas of an animation when
// it first looks at the file, so a canvas over its allocation limit is known only from here.
std::optional<WebPCanvas> readWebPCanvas(std::span<const std::uint8_t> bytes);

} // namespace orvik::checks
