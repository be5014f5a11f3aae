/*
 * Serves reads from memory and remembers one made at the end.
 */
#include "WatchedBytes.h"

#include <algorithm>
#include <cstring>

namespace orvik {

qint64 WatchedBytes::readData(char* data, qint64 maxSize) {
    const qint64 at = std::min(pos(), size());
    const qint64 count = std::min(maxSize, size() - at);
    // A short read leaves the flag alone: 10 asked, 4 left gives 4.
    if (count == 0 && maxSize > 0) {
        readPastEnd_ = true;
    }
    if (count > 0) {
        std::memcpy(data, bytes_.data() + at, static_cast<std::size_t>(count));
    }
    return count;
}

} // namespace orvik
