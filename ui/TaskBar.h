#pragma once

class QWindow;

namespace orvik {

// Keeps a window off the task bar, also once the window it belongs to has closed. Call it between
// the window's creation and its mapping, as from the widget's first show event. On X11 this is
// the window's _NET_WM_STATE_SKIP_TASKBAR state, which Qt 6.4 offers no window flag for; on
// Wayland a dialog is only ever shown with the window it belongs to.
void keepOffTaskBar(QWindow* window);

// Gives a shown window its task-bar button back, as the last window of a program needs: some
// window managers (KWin) let the user minimise a window whatever its hints, and a minimised window
// without a button is found again only by the window switcher. On Wayland the compositor decides.
void showOnTaskBar(QWindow* window);

} // namespace orvik
