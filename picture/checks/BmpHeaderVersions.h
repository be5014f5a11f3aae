#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace orvik::checks {

// A BMP whose info header is of 52 or 56 bytes, the 40-byte header followed by the red, green,
// blue (and alpha) masks of its bit fields, rewritten with the 108-byte header of version 4,
// which begins with the same fields and which Qt's reader takes; its colour space is left
// unstated. Nothing for any other file, which Qt's reader takes as it is.
std::optional<std::vector<std::uint8_t>> withVersion4Header(std::span<const std::uint8_t> bytes);

} // namespace orvik::checks
