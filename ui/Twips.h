#pragma once

namespace orvik {

// The layout is drawn in twips, 1440 to the inch; at 96 dpi that is 15 to a logical pixel, and
// Qt's own scaling takes it from there on high-dpi screens.
constexpr int twipsToPixels(int twips) { return twips / 15; }

} // namespace orvik
