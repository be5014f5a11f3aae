/*
 * Holds a window at one size in a way chosen by the platform's name. Elsewhere Qt fixes the size
 * itself; on Wayland Qt is given only a minimum, and a WaylandSizeHints object adds the maximum.
 */
#include "WindowSizing.h"

#include "WaylandSizeHints.h"

#include <QGuiApplication>
#include <QWidget>

namespace orvik {

namespace {

// "wayland", or a variant of it such as "wayland-egl".
bool compositorSizesWindows() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

QLayout::SizeConstraint fixedWindowSizeConstraint() {
    return compositorSizesWindows() ? QLayout::SetMinimumSize : QLayout::SetFixedSize;
}

void fixWindowSize(QWidget* window, const QSize& size) {
    if (compositorSizesWindows()) {
        window->setMinimumSize(size);
        // The minimum alone would leave a larger window as it is.
        window->resize(size);
        keepWindowSizeFixed(window);
    } else {
        window->setFixedSize(size);
    }
}

void keepWindowSizeFixed(QWidget* window) {
    // Repeated calls add no second object; the window, as its parent, deletes the first.
    if (compositorSizesWindows() && window->findChild<WaylandSizeHints*>() == nullptr) {
        new WaylandSizeHints(window);
    }
}

} // namespace orvik
