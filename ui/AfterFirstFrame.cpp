#include "AfterFirstFrame.h"

#include <QEvent>
#include <QWidget>

namespace orvik {

namespace {

// A window's own paint event opens the painting of a frame, and the frame has been handed to the
// display when the event loop takes the next posted call.
class FirstFrameWatch : public QObject {
public:
    FirstFrameWatch(QWidget* window, std::function<void()> work)
        : QObject(window), work_(std::move(work)) {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(
                this,
                [this] {
                    work_();
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void()> work_;
};

} // namespace

void runAfterFirstFrame(QWidget* window, std::function<void()> work) {
    new FirstFrameWatch(window, std::move(work));
}

} // namespace orvik
