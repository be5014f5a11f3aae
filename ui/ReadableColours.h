#pragma once

#include <QColor>
#include <QPalette>

#include <initializer_list>

namespace orvik {

// The contrasts a text and a graphic (a focus frame, a status sign) need to be read, as WCAG 2
// asks them.
inline constexpr double kTextContrast = 4.5;
inline constexpr double kGraphicContrast = 3.0;

// The WCAG 2 contrast ratio of a colour drawn on a background, from 1 to 21; a translucent colour
// counts as blended onto the background.
double contrastRatio(const QColor& colour, const QColor& background);

// The first candidate that reaches `minimum` against the background; if none does, black or white,
// whichever reads better (one of them always reaches 4.5 : 1).
QColor firstReadable(const QColor& background, double minimum,
                     std::initializer_list<QColor> candidates);

// A theme is dark when its window colour is darker than its text.
bool isDark(const QPalette& palette);

// A colour the window fixes for a light theme, as the palette shows it: itself in a light theme,
// the palette's colour for the same part in a dark one.
QColor themed(const QColor& fixed, QPalette::ColorRole role, const QPalette& palette);

// The palette with its light shades lighter than its dark ones. Some themes derive the shades of a
// dark scheme the wrong way round (Qt 6.4's KDE platform theme does), which turns etched lines
// and raised bevels inside out.
QPalette withShadesInOrder(QPalette palette);

// The roles of `theme` that a window must change so that its texts read on their backgrounds and
// its focus colour shows on its keys; only those roles are set in the result.
QPalette readableCorrections(const QPalette& theme);

} // namespace orvik
