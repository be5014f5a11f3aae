#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace orvik::checks {

// Counts the pixels a GIF frame's LZW code stream codes, without storing any: each table entry
// is kept as the length of its string alone, so its memory is fixed and its time linear in the
// stream. Codes are read as Qt's reader reads them: from the lowest bit up, across sub-blocks,
// a code wider each time the table's next entry needs another bit, up to 12 bits; a full table
// takes no more entries until a clear code, which an encoder may defer for as long as it likes.
class LzwPixelCounter {
public:
    // `codeSize` is the byte that starts the frame's image data; a GIF's are 2 to 8, Qt's reader
    // takes up to 11 as well.
    explicit LzwPixelCounter(std::uint32_t codeSize);

    // Takes the next bytes of the stream; false once it has ended: at its end code, or at a code
    // that no table could hold yet, which leaves the frame undrawn from there on.
    bool take(std::span<const std::uint8_t> bytes);

    std::uint64_t pixels() const { return pixels_; }
    bool ended() const { return ended_; }

private:
    void clearTable();
    bool takeCode(std::uint32_t code);

    static constexpr std::uint32_t kLongestCode = 12;
    static constexpr std::uint32_t kTableSize = 1u << kLongestCode;

    std::array<std::uint16_t, kTableSize> lengths_{}; // each entry's string's length
    std::uint32_t rootBits_ = 0;
    std::uint32_t clear_ = 0;
    std::uint32_t next_ = 0;     // the entry the next code adds
    std::uint32_t codeBits_ = 0; // how wide the next code is
    std::uint32_t previous_ = 0;
    bool afterClear_ = true; // the next code adds no entry
    std::uint32_t bits_ = 0;
    std::uint32_t bitCount_ = 0;
    std::uint64_t pixels_ = 0;
    bool ended_ = false;
};

} // namespace orvik::checks
