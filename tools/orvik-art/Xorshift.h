#pragma once

#include <cstdint>

namespace orvik::art {

// A xorshift64* generator: the same numbers from the same seed on every machine and library,
// which the standard engines' distributions do not promise.
class Xorshift {
public:
    explicit Xorshift(std::uint64_t seed) : state_(seed != 0 ? seed : 0x9E3779B97F4A7C15ULL) {}

    std::uint64_t next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1DULL;
    }

    // Uniform in [0, 1).
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

    double range(double low, double high) { return low + (high - low) * uniform(); }

    // Roughly normal with mean 0 and deviation 1: a sum of uniforms, which needs no libm call.
    double gaussian() {
        double sum = 0;
        for (int i = 0; i < 12; ++i) {
            sum += uniform();
        }
        return sum - 6.0;
    }

private:
    std::uint64_t state_;
};

} // namespace orvik::art
