#pragma once

#include <QImage>

namespace orvik::art {

// The built-in picture: a 216 x 304 photograph of a mountain lake at sunset.
QImage makePicture();

} // namespace orvik::art
