#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

namespace orvik::checks {

enum class ByteOrder { LittleEndian, BigEndian };

// Reads numbers out of a file's bytes in the file's byte order; every read past the end gives
// nothing. Offsets are 64-bit, as a file's own offsets may be.
class ByteView {
public:
    ByteView(std::span<const std::uint8_t> bytes, ByteOrder order) : bytes_(bytes), order_(order) {}

    std::size_t size() const { return bytes_.size(); }
    bool has(std::uint64_t at, std::uint64_t count) const {
        return at <= bytes_.size() && count <= bytes_.size() - at;
    }

    // Each gives false, and leaves `out` alone, when the bytes end before the number does.
    bool u8(std::uint64_t at, std::uint32_t& out) const { return read(at, 1, out); }
    bool u16(std::uint64_t at, std::uint32_t& out) const { return read(at, 2, out); }
    bool u32(std::uint64_t at, std::uint32_t& out) const { return read(at, 4, out); }
    bool u64(std::uint64_t at, std::uint64_t& out) const { return read(at, 8, out); }

    // `count` bytes from `at`, or nothing when they run past the end.
    std::optional<std::span<const std::uint8_t>> bytes(std::uint64_t at,
                                                       std::uint64_t count) const {
        if (!has(at, count)) {
            return std::nullopt;
        }
        return bytes_.subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(count));
    }

    // Where `byte` is next found from `at` on.
    std::optional<std::size_t> find(std::uint64_t at, std::uint8_t byte) const {
        if (at >= bytes_.size()) {
            return std::nullopt;
        }
        // Image data is most of a file: the C library looks at many bytes at once.
        const void* found = std::memchr(bytes_.data() + at, byte, bytes_.size() - at);
        if (found == nullptr) {
            return std::nullopt;
        }
        return static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - bytes_.data());
    }

    bool startsWith(std::uint64_t at, std::span<const std::uint8_t> signature) const {
        const std::optional<std::span<const std::uint8_t>> here = bytes(at, signature.size());
        return here && std::ranges::equal(*here, signature);
    }
    // A signature written as text, such as "GIF89a", zeros included.
    bool startsWith(std::uint64_t at, std::string_view signature) const {
        return startsWith(at, std::span(reinterpret_cast<const std::uint8_t*>(signature.data()),
                                        signature.size()));
    }

private:
    template <typename Number> bool read(std::uint64_t at, std::size_t count, Number& out) const {
        if (!has(at, count)) {
            return false;
        }
        Number value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const Number byte = bytes_[static_cast<std::size_t>(at) + i];
            value |=
                order_ == ByteOrder::BigEndian ? byte << (8 * (count - 1 - i)) : byte << (8 * i);
        }
        out = value;
        return true;
    }

    std::span<const std::uint8_t> bytes_;
    ByteOrder order_;
};

// A walk through the bytes: each read moves past what it read, and a read that fails leaves the
// walk where it was.
class ByteCursor {
public:
    explicit ByteCursor(ByteView in, std::size_t at = 0) : in_(in), at_(at) {}

    std::size_t at() const { return at_; }

    bool u8(std::uint32_t& out) { return in_.u8(at_, out) && skip(1); }
    bool u16(std::uint32_t& out) { return in_.u16(at_, out) && skip(2); }

    bool skip(std::uint64_t count) {
        if (!in_.has(at_, count)) {
            return false;
        }
        at_ += static_cast<std::size_t>(count);
        return true;
    }

    std::optional<std::span<const std::uint8_t>> take(std::uint64_t count) {
        const std::optional<std::span<const std::uint8_t>> taken = in_.bytes(at_, count);
        if (taken) {
            at_ += taken->size();
        }
        return taken;
    }

    // Moves just past the next `byte`; false, at the end, when there is none.
    bool skipPast(std::uint8_t byte) {
        const std::optional<std::size_t> found = in_.find(at_, byte);
        at_ = found ? *found + 1 : in_.size();
        return found.has_value();
    }

private:
    ByteView in_;
    std::size_t at_;
};

} // namespace orvik::checks
