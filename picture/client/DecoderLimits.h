#pragma once

#include "PictureLimits.h"

#include <chrono>
#include <cstdint>

namespace orvik {

// The processor time that a decoder running all its threads at once uses up no sooner than
// `deadline` has passed on the clock.
constexpr int processorSecondsFor(std::chrono::milliseconds deadline) {
    const auto threads = std::chrono::milliseconds::rep{kDecoderWorkerThreads} + 1;
    return static_cast<int>((deadline.count() * threads + 999) / 1000);
}

inline constexpr std::chrono::milliseconds kDecoderDeadline{5000};

// The limits a decoder process runs under, whatever its image readers do
// (docs/picture-decoder.md, "Limits of the decoder process"). The window sets all but the
// deadline in the process before the decoder starts; the deadline it keeps itself, and kills the
// decoder when it passes.
struct DecoderLimits {
    // On the clock, from the load's start: the one limit of time the user is told of.
    std::chrono::milliseconds deadline = kDecoderDeadline;
    // Processor time of all the decoder's threads together; the kernel ends the decoder with
    // SIGXCPU when it is used up. It is a backstop for a window that no longer keeps the
    // deadline, and never runs out before the deadline has passed.
    int cpuSeconds = processorSecondsFor(kDecoderDeadline);
    // Address space, libraries and stacks included; 0 for none.
    std::int64_t memoryBytes = 0;
    int openFiles = 16;
};

// The limits for decoding any picture that the budget allows.
DecoderLimits defaultDecoderLimits();

} // namespace orvik
