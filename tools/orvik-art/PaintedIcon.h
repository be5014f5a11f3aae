#pragma once

#include <QImage>

namespace orvik::art {

// The icon painted for `size` pixels, smooth and with more detail the larger it is, on the layout
// of the 32-pixel pixel map.
QImage paintedIcon(int size);

} // namespace orvik::art
