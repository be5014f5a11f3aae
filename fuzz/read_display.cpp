// Fuzzes the reading of a display text against the C library's strtod, and the writing of a
// number against its "%.15G". The first byte picks the decimal separator, the rest is the text.
#include "ReferenceNumbers.h"
#include "Require.h"
#include "Separators.h"

#include "CalculatorState.h"
#include "SharedSteps.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

using namespace orvik;
using namespace orvik::fuzz;

namespace {

// Keeps a failure message printable whatever bytes the fuzzer found: a newline comes out as \x0A,
// and quotes and backslashes are escaped too, so the closing quote is unambiguous. Only the first
// 200 bytes are shown, with dots after the quote when more were cut.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text.substr(0, 200)) {
        // A plain char may be signed: 0xE9 would then be negative and print as FFFFFFE9 instead of
        // E9.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + (text.size() > 200 ? "\"..." : "\"");
}

void checkRead(std::string_view text, std::string_view separator) {
    const double expected = referenceRead(text, separator);
    const double read = ReadNumber(text, separator);
    if (!sameDouble(read, expected)) {
        fail("ReadNumber agrees with strtod on the leading number",
             "text " + quoted(text) + ", separator " + quoted(separator) + ": read " +
                 exactText(read) + ", strtod " + exactText(expected));
    }

    // The same text now goes in as a calculator's display, with the separator held by the state
    // rather than passed along.
    CalculatorState state{std::string(separator)};
    state.display = text;
    // Only an exact match counts as a message; one byte more and the text is expected to read as a
    // number.
    const bool message = text == kDivideByZeroMessage || text == kUndefinedResultMessage;
    const double fromDisplay = ReadDisplay(state);
    if (!sameDouble(fromDisplay, message ? 0.0 : expected)) {
        fail("ReadDisplay reads a message as 0 and any other text as ReadNumber does",
             "display " + quoted(text) + ": read " + exactText(fromDisplay));
    }
}

// Any 8 bytes stand for a double, so that every bit pattern gets written and read back.
void checkShow(double value, std::string_view separator) {
    const std::string shown = ShowNumber(value, separator);
    const std::string expected = referenceShow(value, separator);
    if (shown != expected) {
        fail("ShowNumber writes what %.15G writes", "value " + exactText(value) + ": shown " +
                                                        quoted(shown) + ", expected " +
                                                        quoted(expected));
    }
    // The text is compared with strtod's reading of it, not with value, because 15 digits can drop
    // the last bits: 0.1 + 0.2 is written as 0.3.
    checkRead(shown, separator);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view separator = separatorOf(data[0]);
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    checkRead(text, separator);
    // The text's first 8 bytes serve a second time as a double, so inputs of 9 bytes or more run
    // both checks. They are copied because data + 1 need not be aligned for a double.
    if (text.size() >= sizeof(double)) {
        double value = 0;
        std::memcpy(&value, text.data(), sizeof value);
        checkShow(value, separator);
    }
    return 0;
}
