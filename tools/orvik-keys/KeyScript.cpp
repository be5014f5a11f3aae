/*
 * Turns each input line into one key sequence, checked whole before it runs, so a bad caption late
 * in a line cannot leave earlier keys half done. Captions are cut off the front of a string_view,
 * once for the check and once for the run, and looked up in the key table. The state is local to
 * the line, so no line affects the next.
 */
#include "KeyScript.h"

#include "KeyTable.h"
#include "StateJson.h"

#include <istream>
#include <ostream>

namespace orvik::keys {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The next caption of `rest`, which loses it and the blanks before it; empty when none is left.
std::string_view nextCaption(std::string_view& rest) {
    std::size_t start = 0;
    while (start < rest.size() && isBlank(rest[start])) {
        ++start;
    }
    std::size_t end = start;
    while (end < rest.size() && !isBlank(rest[end])) {
        ++end;
    }
    const std::string_view caption = rest.substr(start, end - start);
    rest.remove_prefix(end);
    return caption;
}

// The first caption of the line that no key has; empty when every caption is a key's.
std::string_view firstUnknownCaption(std::string_view line) {
    for (std::string_view caption = nextCaption(line); !caption.empty();
         caption = nextCaption(line)) {
        if (keyByCaption(caption) == nullptr) {
            return caption;
        }
    }
    return {};
}

} // namespace

bool runLine(std::string_view line, const ScriptOptions& options, std::ostream& out) {
    if (line.ends_with('\r')) {
        line.remove_suffix(1);
    }
    std::string json;
    const auto writeLine = [&out, &json] {
        json += '\n';
        out.write(json.data(), static_cast<std::streamsize>(json.size()));
        json.clear();
    };

    // The view is passed by value, so this scan leaves `line` whole for the run below.
    const std::string_view unknown = firstUnknownCaption(line);
    if (!unknown.empty()) {
        appendUnknownKeyJson(json, unknown);
        writeLine();
    } else {
        CalculatorState state(options.decimalSeparator);
        bool anyKey = false;
        for (std::string_view caption = nextCaption(line); !caption.empty();
             caption = nextCaption(line)) {
            // The lookup cannot give null here: the scan above found a key for each caption.
            keyByCaption(caption)->operation(state);
            anyKey = true;
            if (options.steps) {
                appendStateJson(json, state);
                writeLine();
            }
        }
        // Under `steps` the loop has already written the states, unless the line was blank.
        if (!options.steps || !anyKey) {
            appendStateJson(json, state);
            writeLine();
        }
    }
    if (options.steps) {
        // `json` is empty after each writeLine, so this writes a bare line end.
        writeLine();
    }
    return unknown.empty();
}

std::size_t runScript(std::istream& in, std::ostream& out, const ScriptOptions& options) {
    std::size_t failedLines = 0;
    std::string line;
    while (out && std::getline(in, line)) {
        if (!runLine(line, options, out)) {
            ++failedLines;
        }
    }
    return failedLines;
}

} // namespace orvik::keys
