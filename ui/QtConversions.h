#pragma once

#include "Twips.h"

#include <QRect>
#include <QString>

#include <string_view>

namespace orvik {

// A text of the engine's and the windows' tables, which hold UTF-8, as Qt holds it.
inline QString qtText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A control's box, given in twips by its table, in logical pixels.
template <typename Control> QRect pixelGeometry(const Control& control) {
    return {twipsToPixels(control.left), twipsToPixels(control.top), twipsToPixels(control.width),
            twipsToPixels(control.height)};
}

} // namespace orvik
