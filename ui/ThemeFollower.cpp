#include "ThemeFollower.h"

#include "ReadableColours.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace orvik {

ThemeFollower::ThemeFollower(QWidget* window, std::function<void()> restyle)
    : QObject(window), window_(window), restyle_(std::move(restyle)) {
    window->installEventFilter(this);
    follow();
}

bool ThemeFollower::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_ || following_) {
        // Correcting the palette is itself a change of palette.
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::ApplicationPaletteChange:
    case QEvent::PaletteChange:
        follow();
        break;
    case QEvent::ApplicationFontChange:
    case QEvent::FontChange:
        // The window hears of a new font before some of its controls do; it waits for them all.
        if (!followPending_) {
            followPending_ = true;
            QMetaObject::invokeMethod(this, &ThemeFollower::follow, Qt::QueuedConnection);
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void ThemeFollower::follow() {
    followPending_ = false;
    following_ = true;
    window_->setPalette(readableCorrections(QApplication::palette(window_)));
    if (restyle_) {
        restyle_();
    }
    following_ = false;
}

} // namespace orvik
