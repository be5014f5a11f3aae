#include "PicturePanel.h"

#include <QPainter>

#include <utility>

namespace orvik {

PicturePanel::PicturePanel(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PicturePanel::setPicture(const QPixmap& picture) {
    pending_ = nullptr;
    picture_ = picture;
    update();
}

void PicturePanel::setPendingPicture(PictureAtSize picture) {
    pending_ = std::move(picture);
    picture_ = QPixmap();
    update();
}

const QPixmap& PicturePanel::picture() const {
    if (pending_) {
        QImage decoded = std::exchange(pending_, nullptr)(devicePixelSize());
        decoded.setDevicePixelRatio(devicePixelRatioF());
        picture_ = QPixmap::fromImage(std::move(decoded));
    }
    return picture_;
}

QSize PicturePanel::devicePixelSize() const {
    return (QSizeF(size()) * devicePixelRatioF()).toSize();
}

void PicturePanel::setDecodedPicture(QImage picture) {
    picture.setDevicePixelRatio(devicePixelRatioF());
    setPicture(QPixmap::fromImage(std::move(picture)));
}

void PicturePanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPixmap& shown = picture();
    if (shown.isNull()) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    // The panel paints all of itself, so a picture's transparent parts show the window behind.
    if (shown.hasAlphaChannel()) {
        painter.fillRect(rect(), palette().window());
    }
    // A picture decoded for this box is drawn pixel for pixel; only one decoded for another
    // screen's pixel ratio is scaled here.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), shown);
}

} // namespace orvik
