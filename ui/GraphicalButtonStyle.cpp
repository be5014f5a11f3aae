#include "GraphicalButtonStyle.h"

#include "ReadableColours.h"

#include <QPainter>
#include <QStyleOption>
#include <qdrawutil.h>

namespace orvik {

GraphicalButtonStyle::GraphicalButtonStyle(QObject* parent) { setParent(parent); }

void GraphicalButtonStyle::drawControl(ControlElement element, const QStyleOption* option,
                                       QPainter* painter, const QWidget* widget) const {
    if (element != CE_PushButtonBevel) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const bool sunken = option->state & (State_Sunken | State_On);
    const QBrush face = option->palette.brush(QPalette::Button);
    // The focus frame is drawn over the bevel by the push button's own painting.
    qDrawShadePanel(painter, option->rect, withShadesInOrder(option->palette), sunken, 2, &face);
}

} // namespace orvik
