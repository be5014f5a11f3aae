// The conversions between a double and its display text, written independently of the engine
// on top of the C library under the "C" locale: the yardstick the fuzz targets measure it by.
#pragma once

#include <string>
#include <string_view>

namespace orvik::fuzz {

// The longest number at the start of text (an optional "-", digits with at most one separator,
// which is `separator` or ".", at least one digit, then an optional exponent of "E" or "e", an
// optional sign and at least one digit), rewritten with "." as its separator; "" when none.
std::string leadingNumber(std::string_view text, std::string_view separator);

// What a text reads as: the three out-of-range texts, also as prefixes, as what they stand
// for; otherwise strtod of its leading number; 0 when it has none.
double referenceRead(std::string_view text, std::string_view separator);

// What the display shows for a number: "%.15G" with `separator`, zero of either sign as "0".
std::string referenceShow(double value, std::string_view separator);

// Equal as stored: the same value with the same sign of zero, or both NaN.
bool sameDouble(double a, double b);

// A double with all 17 digits, for messages.
std::string exactText(double value);

} // namespace orvik::fuzz
