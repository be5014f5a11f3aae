#pragma once

#include "FloatImage.h"

namespace orvik::art {

// The far part of the built-in picture, `scale` times its finished size: sky with the low sun and
// clouds, ranges of mountains fading into haze, the far shore's forest and the lake that mirrors
// them. What stands in front of the lake is painted over it afterwards.
FloatImage renderScene(int scale);

} // namespace orvik::art
