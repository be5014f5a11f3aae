#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace orvik::checks {

// Reads numbers out of a file's bytes; every read past the end gives nothing.
class ByteView {
public:
    explicit ByteView(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t size() const { return bytes_.size(); }
    bool has(std::size_t at, std::size_t count) const {
        return at <= bytes_.size() && count <= bytes_.size() - at;
    }

    // Each gives false, and leaves `out` alone, when the bytes end before the number does.
    bool u8(std::size_t at, std::uint32_t& out) const { return read(at, 1, false, out); }
    bool le16(std::size_t at, std::uint32_t& out) const { return read(at, 2, false, out); }
    bool le32(std::size_t at, std::uint32_t& out) const { return read(at, 4, false, out); }
    bool be32(std::size_t at, std::uint32_t& out) const { return read(at, 4, true, out); }
    bool startsWith(std::size_t at, std::span<const std::uint8_t> signature) const;
    // A signature written as text, such as "GIF89a", zeros included.
    bool startsWith(std::size_t at, std::string_view signature) const {
        return startsWith(at, std::span(reinterpret_cast<const std::uint8_t*>(signature.data()),
                                        signature.size()));
    }

private:
    bool read(std::size_t at, std::size_t count, bool bigEndian, std::uint32_t& out) const {
        if (!has(at, count)) {
            return false;
        }
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t byte = bytes_[at + i];
            value |= bigEndian ? byte << (8 * (count - 1 - i)) : byte << (8 * i);
        }
        out = value;
        return true;
    }

    std::span<const std::uint8_t> bytes_;
};

inline bool ByteView::startsWith(std::size_t at, std::span<const std::uint8_t> signature) const {
    if (!has(at, signature.size())) {
        return false;
    }
    for (std::size_t i = 0; i < signature.size(); ++i) {
        if (bytes_[at + i] != signature[i]) {
            return false;
        }
    }
    return true;
}

} // namespace orvik::checks
