#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

namespace orvik::keys {

struct ScriptOptions {
    bool steps = false;                 // one output line per key, an empty line per sequence
    std::string decimalSeparator = "."; // the user locale's, for the display
};

// Runs one key sequence -- key captions separated by spaces or tabs, a trailing '\r' ignored --
// from a freshly loaded state, and writes its output lines to `out`: the state after the last
// key, or under `steps` the state after each key and then an empty line. A line without keys
// writes the load state (then the empty line under `steps`). A line with a caption that no key
// has runs no key and writes only the error line for its first unknown caption (then the empty
// line under `steps`); it returns false.
bool runLine(std::string_view line, const ScriptOptions& options, std::ostream& out);

// Runs every line of `in`, the last one also without a line end, until the input ends or `out`
// fails. Returns the number of lines with an unknown key.
std::size_t runScript(std::istream& in, std::ostream& out, const ScriptOptions& options);

} // namespace orvik::keys
