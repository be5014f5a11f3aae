#pragma once

#include <QImage>

namespace orvik::art {

// The near shore over the rendered scene: a grassy bank and a few firs, dark against the low sun.
// `canvas` is `scale` times the finished picture's size.
void paintForeground(QImage& canvas, int scale);

} // namespace orvik::art
