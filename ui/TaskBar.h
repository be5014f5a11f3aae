#pragma once

class QWidget;

namespace orvik {

// Keeps a window that is not shown yet off the task bar, also once the window it belongs to has
// closed. On X11 this is the window's _NET_WM_STATE_SKIP_TASKBAR state, which Qt 6.4 offers no
// window flag for; on Wayland a dialog is only ever shown with the window it belongs to.
void keepOffTaskBar(QWidget* window);

} // namespace orvik
