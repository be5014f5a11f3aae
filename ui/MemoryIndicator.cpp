#include "MemoryIndicator.h"

#include <QApplication>
#include <QPainter>

namespace orvik {

MemoryIndicator::MemoryIndicator(QWidget* parent) : QLabel(parent) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAlignment(Qt::AlignCenter);
    QPalette red = palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    setPalette(red);
}

void MemoryIndicator::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    // The plain box was drawn in the text's colour; go over it in the ordinary line colour.
    QPainter painter(this);
    painter.setPen(QApplication::palette(this).color(QPalette::WindowText));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace orvik
