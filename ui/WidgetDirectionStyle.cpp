/*
 * Lends the painter the widget's layout direction while the base style draws the text, then
 * restores the old one, since the caller may go on drawing with the same painter.
 */
#include "WidgetDirectionStyle.h"

#include <QPainter>
#include <QWidget>

namespace orvik {

void WidgetDirectionStyle::drawItemText(QPainter* painter, const QRect& rect, int flags,
                                        const QPalette& palette, bool enabled, const QString& text,
                                        QPalette::ColorRole textRole) const {
    const QPaintDevice* device = painter->device();
    // This check makes the cast to QWidget below valid; other devices, such as a pixmap, have no
    // layout direction to take.
    if (device == nullptr || device->devType() != QInternal::Widget) {
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
        return;
    }
    const Qt::LayoutDirection before = painter->layoutDirection();
    painter->setLayoutDirection(static_cast<const QWidget*>(device)->layoutDirection());
    QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
    painter->setLayoutDirection(before);
}

} // namespace orvik
