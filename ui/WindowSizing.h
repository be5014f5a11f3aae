#pragma once

#include <QLayout>

class QSize;
class QWidget;

namespace orvik {

// A window of fixed size: its minimum and maximum size are the same on every window system, which
// is how X11 window managers and Wayland compositors alike know that it is not to be resized,
// maximised or tiled.
//
// A Wayland compositor may still give a window another size: weston's kiosk shell and cage make
// every window fill the output, and a full-screen request does too. Qt 6.4's Wayland plugin
// bounds the size it takes from the compositor by the window's maximum size, and weston then ends
// the program whose maximised surface keeps a smaller size with an xdg_surface protocol error.
// There the window keeps only its minimum size in Qt, so that it takes whatever size it is given,
// its content in place at the top-left, and returns to its own size when let; the compositor is
// told the maximum size by the window's xdg_toplevel directly (WaylandSizeHints.h).

// The size constraint for the layout of a window that its layout sizes.
QLayout::SizeConstraint fixedWindowSizeConstraint();

// Fixes a window without a layout at the given size.
void fixWindowSize(QWidget* window, const QSize& size);

// Makes a window that a layout of fixedWindowSizeConstraint() sizes ask for its fixed size.
void keepWindowSizeFixed(QWidget* window);

} // namespace orvik
