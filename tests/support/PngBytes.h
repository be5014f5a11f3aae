// PNG files made byte by byte, for the picture tests and the bench: headers that claim what
// their data does not hold, and chunks of any type.
#pragma once

#include <QByteArray>

namespace orvik::test {

QByteArray bigEndian(quint32 value);
quint32 crc32(const QByteArray& bytes);
// A chunk of `type` holding `data`, with its length and checksum.
QByteArray pngChunk(const QByteArray& type, const QByteArray& data);
// A PNG of a few dozen bytes whose header claims width × height pixels of the given depth and
// colour type (2: colour, 0: grey).
QByteArray pngClaiming(quint32 width, quint32 height, int depth = 8, int colourType = 2);

} // namespace orvik::test
