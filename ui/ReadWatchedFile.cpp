/*
 * Leaves the reading to QFile and sets a lasting flag once a non-empty request yields zero bytes;
 * an error (-1) does not set it.
 */
#include "ReadWatchedFile.h"

namespace orvik {

qint64 ReadWatchedFile::readData(char* data, qint64 maxSize) {
    const qint64 read = QFile::readData(data, maxSize);
    if (read == 0 && maxSize > 0) {
        readPastEnd_ = true;
    }
    return read;
}

} // namespace orvik
