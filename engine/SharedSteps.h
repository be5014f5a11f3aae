#pragma once

#include "CalculatorState.h"

#include <string>
#include <string_view>

namespace orvik {

// The number the display holds; 0 for a message. Reads the longest leading part that forms a
// number, so a text such as "1.5." reads 1.5 and a text with no number at its start reads 0.
double ReadDisplay(const CalculatorState& state);

// The same reading for any text, with the separator that the user's locale writes.
double ReadNumber(std::string_view text, std::string_view decimalSeparator);

// The display form of a number: 15 significant digits, as printf's "%.15G" writes, with the
// user's decimal separator. Numbers beyond the double range show as the texts below.
std::string ShowNumber(double value, std::string_view decimalSeparator);
std::string ShowNumber(const CalculatorState& state, double value);

inline constexpr std::string_view kOverflowText = "Overflow";
inline constexpr std::string_view kNegativeOverflowText = "-Overflow";
inline constexpr std::string_view kNotANumberText = "Not a number";

bool ShowsMessage(const CalculatorState& state);

// left op right for the four arithmetic markers; the callers test a zero divisor first.
double Calculate(Marker operation, double left, double right);

void DivideByZeroReset(CalculatorState& state);
void UndefinedResultReset(CalculatorState& state);
void FinishAsResult(CalculatorState& state, bool newNumber);

// dblOperand = ReadDisplay. A divisor that reads 0 ends in DivideByZeroReset, and a root
// argument that reads negative in UndefinedResultReset; then these return false.
bool ReadDivisor(CalculatorState& state);
bool ReadRootArgument(CalculatorState& state);

// dblOperand = ReadDisplay, and its root becomes the result, shown with `operation` in force; a
// display that reads negative ends in UndefinedResultReset.
void RootOfDisplayAsResult(CalculatorState& state, Marker operation);

// A message in the display with nothing pending counts as 0: the key shows "0" as its result
// and leaves `operation` in force.
void StartFromMessage(CalculatorState& state, Marker operation);

// Shows dblOperand as the right operand of a pending operation, with `operation` in force and
// `previous` recording which operation it belongs to.
void ShowOperand(CalculatorState& state, Marker operation, Marker previous, bool newNumber);

} // namespace orvik
