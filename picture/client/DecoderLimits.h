#pragma once

#include <chrono>
#include <cstdint>

namespace orvik {

// The limits a decoder process runs under, whatever its image readers do
// (docs/picture-decoder.md, "Limits of the decoder process"). The window sets all but the
// deadline in the process before the decoder starts; the deadline it keeps itself, and kills the
// decoder when it passes.
struct DecoderLimits {
    std::chrono::milliseconds deadline{5000};
    // Processor time; the kernel ends the decoder with SIGXCPU when it is used up.
    int cpuSeconds = 5;
    // Address space, libraries and stacks included; 0 for none.
    std::int64_t memoryBytes = 0;
    int openFiles = 16;
};

// The limits for decoding any picture that the budget allows.
DecoderLimits defaultDecoderLimits();

} // namespace orvik
