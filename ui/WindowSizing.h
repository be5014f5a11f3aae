#pragma once

#include <QLayout>

class QSize;
class QWidget;

namespace orvik {

// A window of fixed size. Most window systems honour a window's fixed size; a Wayland compositor
// instead gives a maximised or full-screen window the size it chooses, whatever the window asks,
// and ends the program whose surface then keeps another size (Qt 6.4's Wayland plugin keeps a
// fixed window's size, and weston 10 ends it with an xdg_surface protocol error). There a fixed
// window only refuses to become smaller: it takes the larger surface, and its content keeps its
// size and place at the top-left.

// The size constraint for the layout of a window that its layout sizes.
QLayout::SizeConstraint fixedWindowSizeConstraint();

// Fixes a window without a layout at the given size.
void fixWindowSize(QWidget* window, const QSize& size);

} // namespace orvik
