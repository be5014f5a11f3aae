#pragma once

#include <cstdint>
#include <vector>

namespace orvik::test {

using Bytes = std::vector<std::uint8_t>;

// The lowest `count` bytes of `value`, lowest first, as little-endian files store numbers.
inline void appendLe(Bytes& out, std::uint64_t value, int count) {
    for (int i = 0; i < count; ++i) {
        out.push_back(std::uint8_t(value >> (8 * i)));
    }
}

// The lowest `count` bytes of `value`, highest first, as PNG and big-endian TIFF store them.
inline void appendBe(Bytes& out, std::uint64_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
        out.push_back(std::uint8_t(value >> (8 * i)));
    }
}

} // namespace orvik::test
