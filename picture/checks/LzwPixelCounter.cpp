#include "LzwPixelCounter.h"

namespace orvik::checks {

LzwPixelCounter::LzwPixelCounter(std::uint32_t codeSize) : rootBits_(codeSize) {
    constexpr std::uint32_t kLargestCodeSize = kLongestCode - 1;
    if (codeSize < 1 || codeSize > kLargestCodeSize) {
        ended_ = true;
        return;
    }
    clear_ = 1u << codeSize;
    for (std::uint32_t root = 0; root < clear_; ++root) {
        lengths_[root] = 1;
    }
    clearTable();
}

void LzwPixelCounter::clearTable() {
    next_ = clear_ + 2; // past the clear code and the end code
    codeBits_ = rootBits_ + 1;
    afterClear_ = true;
}

bool LzwPixelCounter::take(std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t byte : bytes) {
        if (ended_) {
            return false;
        }
        bits_ |= std::uint32_t(byte) << bitCount_;
        bitCount_ += 8;
        while (bitCount_ >= codeBits_ && !ended_) {
            const std::uint32_t code = bits_ & ((1u << codeBits_) - 1);
            bits_ >>= codeBits_;
            bitCount_ -= codeBits_;
            ended_ = !takeCode(code);
        }
    }
    return !ended_;
}

bool LzwPixelCounter::takeCode(std::uint32_t code) {
    if (code == clear_) {
        clearTable();
        return true;
    }
    if (code == clear_ + 1) {
        return false; // the end code
    }
    if (afterClear_) {
        // The first code after a clear is one pixel, and adds no entry.
        if (code > clear_) {
            return false;
        }
        ++pixels_;
        previous_ = code;
        afterClear_ = false;
        return true;
    }
    // A code may name the entry it is about to add: the previous string and its first pixel.
    if (code > next_) {
        return false;
    }
    const std::uint32_t length = code < next_ ? lengths_[code] : lengths_[previous_] + 1u;
    pixels_ += length;
    if (next_ < kTableSize) {
        lengths_[next_] = static_cast<std::uint16_t>(lengths_[previous_] + 1);
        ++next_;
        if (next_ >= 1u << codeBits_ && codeBits_ < kLongestCode) {
            ++codeBits_;
        }
    }
    previous_ = code;
    return true;
}

} // namespace orvik::checks
