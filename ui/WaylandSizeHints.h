#pragma once

#include <QObject>
#include <QSize>

class QWidget;
class QWindow;

namespace orvik {

// Tells the compositor that a window's maximum size is its minimum size, while Qt knows only the
// minimum (WindowSizing.h). Qt sends its own size hints, with no maximum, whenever the window is
// mapped or its minimum size changes; this object sends the maximum after them, before the
// window's next frame, which is when the compositor takes both.
class WaylandSizeHints : public QObject {
    Q_OBJECT

public:
    explicit WaylandSizeHints(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void undoStateChange(Qt::WindowState state);
    void sendMaximumSize();

    QWidget* window_;
    QWindow* watching_ = nullptr;
    void* toplevel_ = nullptr; // the xdg_toplevel that was last told
    QSize sent_;
};

} // namespace orvik
