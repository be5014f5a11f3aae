#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace orvik {

// Reads an image file whose format is known in advance, decoded straight to `size` pixels when
// `size` is valid. Naming the format, and not letting the reader guess, spares waking every image
// plugin Qt has to ask each whether it reads the file.
QImage readKnownFormat(const QString& fileName, const char* format, QSize size = {});

} // namespace orvik
