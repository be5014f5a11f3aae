#pragma once

#include "PictureFormat.h"

#include <cstdint>
#include <optional>
#include <span>

namespace orvik::checks {

struct ContentKind {
    std::optional<PictureFormat> format; // set when Orvik reads it
    RefusedKind refused = RefusedKind::Unknown;
};

// The format of the file that starts with `bytes`, from its signature.
ContentKind contentKind(std::span<const std::uint8_t> bytes);

} // namespace orvik::checks
