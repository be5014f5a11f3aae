#pragma once

#include <cstdint>
#include <span>

namespace orvik {

// Whether the GIF file holds the whole of its first frame: every block up to the end of that
// frame's image data is there. Qt's reader shows a frame cut short, or a missing one, as a
// partly or wholly blank picture without a word.
bool gifFirstFrameIsWhole(std::span<const std::uint8_t> bytes);

} // namespace orvik
