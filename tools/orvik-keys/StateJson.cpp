/*
 * Builds JSON text by appending to a string the caller owns, so several pieces can share one
 * buffer. Strings are walked one UTF-8 sequence at a time by firstSequence, which both the
 * escaping and the validity check rely on. Numbers and flags are written directly, and the state
 * object is put together from these pieces in a fixed order.
 */
#include "StateJson.h"

#include <charconv>
#include <cmath>

namespace orvik::keys {

namespace {

// The UTF-8 sequence at the start of `text` (not empty): its length when it is well formed;
// otherwise the length of its longest start that could begin a well-formed sequence (at least 1),
// which is what one replacement character stands for.
struct Utf8Sequence {
    std::size_t length;
    bool valid;
};

// Reads the lead byte to learn how many continuation bytes must follow and what range the first of
// them may have. The length is at least 1 in every case, which is what lets the callers' loops
// end.
Utf8Sequence firstSequence(std::string_view text) {
    const auto byte = [text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return {1, true};
    }
    std::size_t continuations = 0;
    unsigned char low = 0x80;  // the range of the byte after the lead: it excludes overlong
    unsigned char high = 0xBF; // forms, surrogates and code points above U+10FFFF
    // 0xC0 and 0xC1 could only start overlong forms, so they fall through to the invalid case, as
    // do stray continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        continuations = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        continuations = 2;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        continuations = 3;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {1, false};
    }
    for (std::size_t i = 1; i <= continuations; ++i) {
        if (i >= text.size() || byte(i) < low || byte(i) > high) {
            // The offending byte is not counted, so it is read again as a possible lead. For E2 82
            // 41 the loop stops at i = 2: the first two bytes become one replacement and 'A'
            // survives.
            return {i, false};
        }
        // Only the first continuation byte has a narrowed range; later ones may be anything from
        // 0x80 to 0xBF.
        low = 0x80;
        high = 0xBF;
    }
    return {continuations + 1, true};
}

// Takes single-byte characters only; the unsigned type keeps the shifts and table lookups below
// within range.
void appendEscaped(std::string& out, unsigned char c) {
    switch (c) {
    case '"':
        out += "\\\"";
        return;
    case '\\':
        out += "\\\\";
        return;
    case '\b':
        out += "\\b";
        return;
    case '\f':
        out += "\\f";
        return;
    case '\n':
        out += "\\n";
        return;
    case '\r':
        out += "\\r";
        return;
    case '\t':
        out += "\\t";
        return;
    default:
        break;
    }
    if (c < 0x20 || c == 0x7F) {
        constexpr char hex[] = "0123456789abcdef";
        out += "\\u00";
        out += hex[c >> 4];
        out += hex[c & 0xF];
    } else {
        out += static_cast<char>(c);
    }
}

// ,"name": -- every member but the first.
void appendMember(std::string& out, std::string_view name) {
    out += ",\"";
    out += name;
    out += "\":";
}

void appendBool(std::string& out, bool value) { out += value ? "true" : "false"; }

} // namespace

void appendJsonString(std::string& out, std::string_view text) {
    out += '"';
    while (!text.empty()) {
        const Utf8Sequence sequence = firstSequence(text);
        if (!sequence.valid) {
            out += "\\ufffd";
        } else if (sequence.length == 1) {
            appendEscaped(out, static_cast<unsigned char>(text[0]));
        } else {
            // Multi-byte sequences need no escape, since none of their bytes can be a quote, a
            // backslash or an ASCII control character.
            out += text.substr(0, sequence.length);
        }
        text.remove_prefix(sequence.length);
    }
    out += '"';
}

void appendJsonNumber(std::string& out, double value) {
    // These tests come first because to_chars would write bare inf or nan, which no JSON parser
    // has to accept.
    if (std::isnan(value)) {
        out += "\"nan\"";
    } else if (std::isinf(value)) {
        out += value > 0 ? "\"inf\"" : "\"-inf\"";
    } else {
        char buffer[32]; // the shortest form of a double takes at most 24 characters
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        // to_chars writes no terminating zero, so the end of the number comes from result.ptr.
        out.append(buffer, result.ptr);
    }
}

void appendStateJson(std::string& out, const CalculatorState& state) {
    out += "{\"display\":";
    appendJsonString(out, state.display);
    appendMember(out, "indicator");
    appendJsonString(out, state.indicator);
    appendMember(out, "dblResult");
    appendJsonNumber(out, state.dblResult);
    appendMember(out, "dblOperand");
    appendJsonNumber(out, state.dblOperand);
    appendMember(out, "dblMemory");
    appendJsonNumber(out, state.dblMemory);
    appendMember(out, "varOperation");
    appendJsonString(out, markerText(state.varOperation));
    appendMember(out, "varPrevOperation");
    appendJsonString(out, markerText(state.varPrevOperation));
    appendMember(out, "blnNewNumber");
    appendBool(out, state.blnNewNumber);
    appendMember(out, "blnPending");
    appendBool(out, state.blnPending);
    appendMember(out, "blnEntering");
    appendBool(out, state.blnEntering);
    appendMember(out, "blnPoint");
    appendBool(out, state.blnPoint);
    out += '}';
}

// The key is escaped together with the message, so a caption holding quotes or broken UTF-8 still
// gives valid JSON.
void appendUnknownKeyJson(std::string& out, std::string_view key) {
    std::string message = "unknown key '";
    message += key;
    message += '\'';
    out += "{\"error\":";
    appendJsonString(out, message);
    out += '}';
}

bool isValidUtf8(std::string_view text) {
    while (!text.empty()) {
        const Utf8Sequence sequence = firstSequence(text);
        if (!sequence.valid) {
            return false;
        }
        text.remove_prefix(sequence.length);
    }
    return true;
}

} // namespace orvik::keys
