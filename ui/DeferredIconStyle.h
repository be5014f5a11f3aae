#pragma once

#include "WidgetDirectionStyle.h"

namespace orvik {

// The program's style: the platform's own, except that its standard icons are read from their
// files only when first drawn. Reading the first image wakes every image plugin Qt has, and the
// menu bar asks for an icon at creation that a window of this size never shows.
class DeferredIconStyle : public WidgetDirectionStyle {
    Q_OBJECT

public:
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

} // namespace orvik
