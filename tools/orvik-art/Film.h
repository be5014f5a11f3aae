#pragma once

#include <QImage>

namespace orvik::art {

// The finished photograph from a rendering `scale` times its size: shrunk with every pixel the
// mean of its block, then toned, darkened towards the corners as a lens does and given grain.
QImage develop(const QImage& rendering, int scale);

} // namespace orvik::art
