#pragma once

#include "WidgetDirectionStyle.h"

namespace orvik {

// The "graphical" push-button look: a classic shaded bevel in the palette's own colours, so
// these keys stand apart from the standard ones while fitting any desktop theme.
class GraphicalButtonStyle : public WidgetDirectionStyle {
    Q_OBJECT

public:
    explicit GraphicalButtonStyle(QObject* parent);

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

} // namespace orvik
