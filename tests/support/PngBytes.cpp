/*
 * Builds PNG files from their parts. pngClaiming puts the signature before three chunks made by
 * pngChunk, which frames its data with a big-endian length and checksum.
 */
#include "PngBytes.h"

#include <QtEndian>

namespace orvik::test {

QByteArray bigEndian(quint32 value) {
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

quint32 crc32(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFF;
    for (char byte : bytes) {
        crc ^= static_cast<quint8>(byte);
        for (int bit = 0; bit < 8; ++bit) {
            // The subtraction gives all ones when the lowest bit is set and zero otherwise, so the
            // polynomial is applied without a branch.
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
        }
    }
    return ~crc;
}

QByteArray pngChunk(const QByteArray& type, const QByteArray& data) {
    // The checksum covers the type and the data, not the length.
    return bigEndian(data.size()) + type + data + bigEndian(crc32(type + data));
}

QByteArray pngClaiming(quint32 width, quint32 height, int depth, int colourType) {
    const QByteArray header =
        bigEndian(width) + bigEndian(height) + char(depth) + char(colourType) + QByteArray(3, '\0');
    const QByteArray emptyDeflate("\x78\x9c\x03\x00\x00\x00\x00\x01", 8);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
           pngChunk("IDAT", emptyDeflate) + pngChunk("IEND", {});
}

} // namespace orvik::test
