#pragma once

#include <cstdint>
#include <span>

namespace orvik::checks {

// Whether the GIF file holds the whole of its first frame: every block up to the end of that
// frame's image data is there, and its LZW codes code every pixel of the frame. Qt's reader
// shows a frame cut short, a missing one, or one whose codes end early, as a partly or wholly
// blank picture without a word.
bool gifFirstFrameIsWhole(std::span<const std::uint8_t> bytes);

} // namespace orvik::checks
