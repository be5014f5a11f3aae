#pragma once

#include <cstdint>

namespace orvik {

// The limits the window keeps itself, or sets for the decoder before it starts; the decoder's
// budget for each format keeps within them.

// The largest picture file Orvik opens, in any format: reading 64 MB of JPEG data takes the
// decoder about a second.
inline constexpr std::int64_t kPictureFileBytes = 64 * 1024 * 1024;

// The panel's size on any screen there is; a request for more is not the window's.
inline constexpr std::int32_t kLargestSide = 8192;

// The memory a picture's decoding may take at its peak; the decoder's limit on its address space
// leaves room for it.
inline constexpr std::int64_t kDecodeBytes = 256 * 1024 * 1024;

} // namespace orvik
