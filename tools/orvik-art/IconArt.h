#pragma once

#include <QImage>

namespace orvik::art {

// The 32 x 32 application icon, an indexed image of at most 16 colours.
QImage makeIcon();

// `image` enlarged `factor` times, each pixel becoming a factor x factor block, so the pixel edges
// stay hard and the colour table stays the same.
QImage enlargeNearest(const QImage& image, int factor);

} // namespace orvik::art
