// The conversions between a double and the text the display shows.
#include "SharedSteps.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace orvik {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// What a number too long for a double stands for: an overflow when its leading significant
// digit lies far to the left of the point, an underflow to zero otherwise.
double outOfRange(bool negative, long long leadExponent) {
    const double magnitude = leadExponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -magnitude : magnitude;
}

} // namespace

double ReadNumber(std::string_view text, std::string_view decimalSeparator) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The out-of-range texts read back as what they stand for, also with keys typed after them.
    if (text.starts_with(kOverflowText)) {
        return inf;
    }
    if (text.starts_with(kNegativeOverflowText)) {
        return -inf;
    }
    if (text.starts_with(kNotANumberText)) {
        return std::numeric_limits<double>::quiet_NaN();
    }

    std::string number; // the leading number, with "." as its separator
    std::size_t i = 0;
    const bool negative = i < text.size() && text[i] == '-';
    if (negative) {
        number += '-';
        ++i;
    }

    std::size_t digits = 0;
    long long leadExponent = 0; // decimal exponent of the first significant digit
    bool seenSignificant = false;
    std::size_t integerDigits = 0;
    for (; i < text.size() && isDigit(text[i]); ++i, ++digits, ++integerDigits) {
        number += text[i];
        if (!seenSignificant && text[i] != '0') {
            seenSignificant = true;
            leadExponent = -static_cast<long long>(integerDigits);
        }
    }
    if (seenSignificant) {
        leadExponent += static_cast<long long>(integerDigits) - 1;
    }

    auto separatorAt = [&](std::size_t at) -> std::size_t {
        std::string_view rest = text.substr(at);
        if (!decimalSeparator.empty() && rest.starts_with(decimalSeparator)) {
            return decimalSeparator.size();
        }
        return rest.starts_with('.') ? 1 : 0;
    };
    if (std::size_t width = separatorAt(i); width > 0) {
        number += '.';
        i += width;
        for (long long place = -1; i < text.size() && isDigit(text[i]); ++i, ++digits, --place) {
            number += text[i];
            if (!seenSignificant && text[i] != '0') {
                seenSignificant = true;
                leadExponent = place;
            }
        }
    }
    if (digits == 0) {
        return 0;
    }

    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        std::size_t j = i + 1;
        const bool negativeExponent = j < text.size() && text[j] == '-';
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            ++j;
        }
        if (j < text.size() && isDigit(text[j])) {
            std::string exponent = "e";
            exponent += negativeExponent ? '-' : '+';
            long long value = 0;
            for (; j < text.size() && isDigit(text[j]); ++j) {
                exponent += text[j];
                value = std::min<long long>(value * 10 + (text[j] - '0'), 1'000'000'000LL);
            }
            number += exponent;
            leadExponent += negativeExponent ? -value : value;
        }
    }

    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range) {
        return outOfRange(negative, leadExponent);
    }
    return value;
}

std::string ShowNumber(double value, std::string_view decimalSeparator) {
    if (std::isnan(value)) {
        return std::string(kNotANumberText);
    }
    if (std::isinf(value)) {
        return std::string(value > 0 ? kOverflowText : kNegativeOverflowText);
    }
    if (value == 0) {
        return "0"; // a negative zero too
    }
    char buffer[32];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string text;
    for (const char* c = buffer; c != end; ++c) {
        if (*c == '.') {
            text += decimalSeparator;
        } else {
            text += *c == 'e' ? 'E' : *c;
        }
    }
    return text;
}

} // namespace orvik
