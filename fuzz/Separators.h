// The decimal separators the fuzz targets try: the first input byte picks one.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace orvik::fuzz {

// ".", "," and the Arabic decimal separator U+066B, which takes two bytes in UTF-8.
inline constexpr std::array<std::string_view, 3> kSeparators{".", ",", "\xD9\xAB"};

inline std::string_view separatorOf(std::uint8_t byte) {
    return kSeparators[byte % kSeparators.size()];
}

} // namespace orvik::fuzz
