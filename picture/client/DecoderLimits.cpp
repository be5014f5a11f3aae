#include "DecoderLimits.h"

#include "PictureLimits.h"
#include "Sanitizers.h"

namespace orvik {

namespace {

// The decoder's libraries, thread stacks and allocator arena, mapped but mostly untouched:
// about 90 MiB.
constexpr std::int64_t kDecoderBaseBytes = 128 * 1024 * 1024;

} // namespace

DecoderLimits defaultDecoderLimits() {
    DecoderLimits limits;
    // The pixels, the mapped file and a copy of it (the WebP reader reads the file whole).
    limits.memoryBytes =
        kAddressSanitizer ? 0 : kDecodeBytes + 2 * kPictureFileBytes + kDecoderBaseBytes;
    return limits;
}

} // namespace orvik
