#pragma once

#include "CalculatorState.h"

#include <string>
#include <string_view>

namespace orvik::keys {

// Appends `text` as a JSON string, quotes included. Quotes, backslashes and control characters
// are escaped; valid UTF-8 passes through, and each invalid part of it becomes \ufffd, so the
// output is valid JSON whatever the bytes.
void appendJsonString(std::string& out, std::string_view text);

// Appends a double as a JSON number in the shortest form that reads back to the same double
// ("15", "0.1", "-0", "1e+16"); infinities and NaN, which JSON has no numbers for, as the
// strings "inf", "-inf" and "nan".
void appendJsonNumber(std::string& out, double value);

// The state as one JSON object, without a line end: its eleven calculation fields in the order
// display, indicator, dblResult, dblOperand, dblMemory, varOperation, varPrevOperation,
// blnNewNumber, blnPending, blnEntering, blnPoint. The decimal separator is not written.
void appendStateJson(std::string& out, const CalculatorState& state);

// {"error":"unknown key 'KEY'"}, without a line end.
void appendUnknownKeyJson(std::string& out, std::string_view key);

bool isValidUtf8(std::string_view text);

} // namespace orvik::keys
