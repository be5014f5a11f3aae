/*
 * Reads display text with strtod_l and writes doubles with snprintf, both held to the "C" locale
 * so that the process locale cannot change the point. referenceRead hands strtod_l only what
 * leadingNumber cut out, because strtod alone would also accept leading blanks, "inf" or
 * hexadecimal. The remaining functions compare doubles and print them for failure messages.
 */
#include "ReferenceNumbers.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace orvik::fuzz {

namespace {

locale_t cLocale() {
    // Made once, on the first call, and shared by all later ones.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return locale;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Moves `at` past a run of digits, copying them to `out`; returns how many there were.
std::size_t copyDigits(std::string_view text, std::size_t& at, std::string& out) {
    const std::size_t start = at;
    while (at < text.size() && isDigit(text[at])) {
        out += text[at++];
    }
    return at - start;
}

} // namespace

std::string leadingNumber(std::string_view text, std::string_view separator) {
    std::string number;
    std::size_t at = 0;
    if (text.starts_with('-')) {
        number += '-';
        ++at;
    }
    std::size_t digits = copyDigits(text, at, number);
    const std::string_view rest = text.substr(at);
    // The given separator is tried first and "." second, so with "," both "1,5" and "1.5" become
    // "1.5".
    const std::size_t separatorWidth = !separator.empty() && rest.starts_with(separator)
                                           ? separator.size()
                                       : rest.starts_with('.') ? 1
                                                               : 0;
    if (separatorWidth > 0) {
        number += '.';
        at += separatorWidth;
        digits += copyDigits(text, at, number);
    }
    // number may already hold "-" or "." here, so the digit count decides, not its length.
    if (digits == 0) {
        return "";
    }
    if (at < text.size() && (text[at] == 'E' || text[at] == 'e')) {
        std::size_t exponentAt = at + 1;
        // The exponent is collected apart and joined only once it has a digit: "2e5" gives "2E5",
        // but "2E+" gives "2".
        std::string exponent = "E";
        if (exponentAt < text.size() && (text[exponentAt] == '+' || text[exponentAt] == '-')) {
            exponent += text[exponentAt++];
        }
        if (copyDigits(text, exponentAt, exponent) > 0) {
            number += exponent;
        }
    }
    return number;
}

double referenceRead(std::string_view text, std::string_view separator) {
    if (text.starts_with("Overflow")) {
        return HUGE_VAL;
    }
    if (text.starts_with("-Overflow")) {
        return -HUGE_VAL;
    }
    if (text.starts_with("Not a number")) {
        return NAN;
    }
    const std::string number = leadingNumber(text, separator);
    if (number.empty()) {
        return 0;
    }
    // On a range error strtod gives ±HUGE_VAL, or the nearest subnormal or a signed zero.
    return strtod_l(number.c_str(), nullptr, cLocale());
}

std::string referenceShow(double value, std::string_view separator) {
    if (std::isnan(value)) {
        return "Not a number";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Overflow" : "-Overflow";
    }
    // "%.15G" would write a negative zero as "-0".
    if (value == 0) {
        return "0";
    }
    char buffer[64];
    // snprintf takes no locale argument, so this thread's locale is switched for the call and put
    // back afterwards.
    const locale_t previous = uselocale(cLocale());
    std::snprintf(buffer, sizeof buffer, "%.15G", value);
    uselocale(previous);
    std::string text;
    for (const char* c = buffer; *c != '\0'; ++c) {
        if (*c == '.') {
            text += separator;
        } else {
            text += *c;
        }
    }
    return text;
}

bool sameDouble(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) {
        return std::isnan(a) && std::isnan(b);
    }
    // == takes 0 and -0 as equal, so the sign bits are compared as well.
    return a == b && std::signbit(a) == std::signbit(b);
}

std::string exactText(double value) {
    char buffer[64];
    const locale_t previous = uselocale(cLocale());
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    uselocale(previous);
    return buffer;
}

} // namespace orvik::fuzz
