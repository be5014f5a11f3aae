#pragma once

#include <QImage>

namespace orvik::art {

// The icon drawn pixel by pixel for `size` pixels, an indexed image of at most 16 colours; a null
// image for a size that has no pixel map.
QImage pixelIcon(int size);

} // namespace orvik::art
