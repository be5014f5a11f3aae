#pragma once

#include <cstdint>
#include <optional>

namespace orvik::checks {

// Arithmetic on numbers read from a file, which may hold any bit pattern.

// The size of a signed 32-bit field, such as a bitmap's height (negative for rows stored top
// down). The most negative one has no positive 32-bit counterpart, so the size is unsigned.
constexpr std::uint32_t magnitudeOf(std::uint32_t signedField) {
    return (signedField & 0x8000'0000u) != 0 ? 0u - signedField : signedField;
}

// a × b, or nothing when the product does not fit in 64 bits.
constexpr std::optional<std::uint64_t> product(std::uint64_t a, std::uint64_t b) {
    std::uint64_t out = 0;
    if (__builtin_mul_overflow(a, b, &out)) {
        return std::nullopt;
    }
    return out;
}

} // namespace orvik::checks
