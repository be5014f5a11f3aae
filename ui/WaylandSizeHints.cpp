#include "WaylandSizeHints.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include "xdg-shell-client-protocol.h"

namespace orvik {

WaylandSizeHints::WaylandSizeHints(QWidget* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
}

// The widget's native window exists once it is shown. That window is painted after an update
// request or an expose, and either may follow a change of the minimum size that Qt has just told
// the compositor.
bool WaylandSizeHints::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Show) {
        if (QWindow* window = window_->windowHandle(); window != nullptr && window != watching_) {
            window->installEventFilter(this);
            connect(window, &QWindow::windowStateChanged, this, &WaylandSizeHints::undoStateChange);
            watching_ = window;
        }
    } else if (watched == watching_ &&
               (event->type() == QEvent::UpdateRequest || event->type() == QEvent::Expose)) {
        sendMaximumSize();
    }
    return QObject::eventFilter(watched, event);
}

// The title bar that Qt 6.4 draws on Wayland has a minimise and a maximise button whatever the
// window's flags, and takes no decoration of the program's own without Qt's private Wayland
// headers, which Debian does not ship. So the two buttons are undone here: a window maximised goes
// back at once, and one minimised is shown again. A compositor that insists on another size (one
// full-screen or a kiosk) is left to it, and the window takes the size it is given.
void WaylandSizeHints::undoStateChange(Qt::WindowState state) {
    if (state == Qt::WindowMaximized) {
        // Asked before the maximised frame is committed, weston leaves the window maximised.
        QTimer::singleShot(0, watching_, [window = watching_] {
            if (window->windowStates() & Qt::WindowMaximized) {
                window->setWindowStates(Qt::WindowNoState);
            }
        });
    } else if (state == Qt::WindowMinimized) {
        // The compositor has hidden the window; xdg-shell has no request that shows it again, but
        // a window mapped anew is shown.
        QTimer::singleShot(0, window_, [window = window_] {
            window->hide();
            window->setWindowState(Qt::WindowNoState);
            window->show();
        });
    }
}

void WaylandSizeHints::sendMaximumSize() {
    QWindow* window = window_->windowHandle();
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (window == nullptr || native == nullptr) {
        return;
    }
    void* toplevel = native->nativeResourceForWindow("xdg_toplevel", window);
    const QSize size = window->minimumSize();
    if (toplevel == nullptr || (toplevel == toplevel_ && size == sent_)) {
        return;
    }
    // Qt's own hints give the minimum, and no maximum, in the same units.
    xdg_toplevel_set_max_size(static_cast<xdg_toplevel*>(toplevel), size.width(), size.height());
    toplevel_ = toplevel;
    sent_ = size;
}

} // namespace orvik
