#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvik::test {

using Bytes = std::vector<std::uint8_t>;

// Numbers written into a file's bytes, for the tests' and the bench's own files; `Out` is any
// container of bytes (Bytes, QByteArray).

// The lowest `count` bytes of `value`, lowest first, as little-endian files store numbers.
template <typename Out> void appendLe(Out& out, std::uint64_t value, int count) {
    for (int i = 0; i < count; ++i) {
        out.push_back(static_cast<typename Out::value_type>(value >> (8 * i)));
    }
}

// The lowest `count` bytes of `value`, highest first, as PNG and big-endian TIFF store them.
template <typename Out> void appendBe(Out& out, std::uint64_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
        out.push_back(static_cast<typename Out::value_type>(value >> (8 * i)));
    }
}

// The first `size` bytes of a file, as a file cut short there holds them.
inline Bytes cut(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

} // namespace orvik::test
