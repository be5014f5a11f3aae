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
    qDrawShadePanel(painter, option->rect, withShadesInOrder(option->palette), sunken, 2, &face);
    // The default style shows a standard key's keyboard focus as its outline in the focus colour,
    // drawn with the bevel this style replaces; a graphical key's outline does the same, and
    // leaves the whole face to the caption.
    const bool keyboardFocus =
        (option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange);
    if (keyboardFocus) {
        qDrawPlainRect(painter, option->rect, option->palette.color(QPalette::Highlight), 1);
    }
}

} // namespace orvik
