#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace orvik {

// An operation marker: which operation is pending, or which one came before it. The engine
// never tells an unset marker from "", so both are `None`.
enum class Marker { None, Plus, Minus, Multiply, Divide, Sqr, Percent, Equals };

// The text a marker stands for: "", "+", "-", "*", "/", "Sqr", "%" or "=".
std::string_view markerText(Marker marker);

inline constexpr std::string_view kDivideByZeroMessage = "Cannot Devide By Zero";
inline constexpr std::string_view kUndefinedResultMessage = "Result is undefined";

// Everything the keypad shares. The display text is state, not a view: a typed number lives only
// there, and the keys that need it read it back.
struct CalculatorState {
    // The load state; `decimalSeparator` is the user locale's, which the display is written in.
    explicit CalculatorState(std::string decimalSeparator = ".")
        : decimalSeparator(std::move(decimalSeparator)) {}

    std::string display = "0";
    std::string indicator;
    double dblResult = 0;
    double dblOperand = 0;
    double dblMemory = 0;
    Marker varOperation = Marker::None;
    Marker varPrevOperation = Marker::None;
    bool blnNewNumber = true;
    bool blnPending = false;
    bool blnEntering = false;
    bool blnPoint = false;

    // Not part of the calculation: how numbers are written for this user.
    std::string decimalSeparator;

    bool operator==(const CalculatorState&) const = default;
};

// A key operation runs to completion on the state and never fails; errors show as a message.
using KeyOperation = void (*)(CalculatorState&);

} // namespace orvik
