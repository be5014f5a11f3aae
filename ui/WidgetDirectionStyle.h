#pragma once

#include <QProxyStyle>

namespace orvik {

// A style that draws a widget's plain texts (key captions, labels, menu items) in the widget's own
// layout direction. QStyle::drawItemText in Qt 6.4 draws them in the application's direction
// instead, so that under a
// right-to-left language a window laid out left to right would still show "M+" as "+M".
class WidgetDirectionStyle : public QProxyStyle {
    Q_OBJECT

public:
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette,
                      bool enabled, const QString& text,
                      QPalette::ColorRole textRole = QPalette::NoRole) const override;
};

} // namespace orvik
