#pragma once

#include <QLayout>

class QSize;
class QWidget;

namespace orvik {

// A window of fixed size: its minimum and maximum size are the same on every window system, which
// is how X11 window managers and Wayland compositors alike know that it is not to be resized,
// maximised or tiled.

// The size constraint for the layout of a window that its layout sizes.
QLayout::SizeConstraint fixedWindowSizeConstraint();

// Fixes a window without a layout at the given size.
void fixWindowSize(QWidget* window, const QSize& size);

} // namespace orvik
