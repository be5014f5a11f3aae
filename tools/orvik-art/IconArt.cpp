/*
 * Prefers the pixel map for a size and paints sizes without one.
 */
#include "IconArt.h"

#include "PaintedIcon.h"
#include "PixelIcons.h"

namespace orvik::art {

QImage makeIcon(int size) {
    QImage icon = pixelIcon(size);
    return icon.isNull() ? paintedIcon(size) : icon;
}

} // namespace orvik::art
