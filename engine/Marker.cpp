/*
 * Maps markers to string literals, so the returned views stay valid for the whole run.
 */
#include "CalculatorState.h"

namespace orvik {

std::string_view markerText(Marker marker) {
    switch (marker) {
    case Marker::None:
        return "";
    case Marker::Plus:
        return "+";
    case Marker::Minus:
        return "-";
    case Marker::Multiply:
        return "*";
    case Marker::Divide:
        return "/";
    case Marker::Sqr:
        return "Sqr";
    case Marker::Percent:
        return "%";
    case Marker::Equals:
        return "=";
    }
    // Reached only by a value outside the enumerators, as each case returns.
    return "";
}

} // namespace orvik
