#include "WindowSizing.h"

#include <QWidget>

namespace orvik {

QLayout::SizeConstraint fixedWindowSizeConstraint() { return QLayout::SetFixedSize; }

void fixWindowSize(QWidget* window, const QSize& size) { window->setFixedSize(size); }

} // namespace orvik
