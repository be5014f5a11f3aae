#include "MemoryIndicator.h"

#include "ReadableColours.h"

#include <QPainter>
#include <qdrawutil.h>

namespace orvik {

namespace {

const QColor kSignRed(255, 0, 0);

} // namespace

MemoryIndicator::MemoryIndicator(QWidget* parent) : QLabel(parent) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAlignment(Qt::AlignCenter);
    QPalette red = palette();
    red.setColor(QPalette::WindowText, kSignRed);
    setPalette(red);
}

void MemoryIndicator::paintEvent(QPaintEvent* event) {
    // The sign stays red whatever the theme, so the box takes a background it reads on: the
    // window's, or else the theme's field colour, or white. Red reads on no grey between about
    // 170 and 215, as Qt's KDE theme gives a window when the colour file names no colours, and
    // black, which it reads on too, would make the box a solid block there.
    const QPalette& surroundings = parentWidget()->palette();
    const QColor window = surroundings.color(QPalette::Window);
    const QColor box = firstReadable(kSignRed, kGraphicContrast,
                                     {themed(window, QPalette::Base, surroundings),
                                      surroundings.color(QPalette::Base), QColor(Qt::white)});
    if (box != window) {
        QPainter(this).fillRect(rect(), box);
    }
    QLabel::paintEvent(event);
    // The plain box was drawn in the text's colour; go over it in the ordinary line colour, as
    // filled bands that cover it at any scale.
    QPainter painter(this);
    qDrawPlainRect(&painter, rect(), surroundings.color(QPalette::WindowText), lineWidth());
}

} // namespace orvik
