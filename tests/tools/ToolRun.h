#pragma once

// Runs a command-line tool with a given standard input and collects what it writes, and reads
// back the flat JSON objects that orvik-keys writes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvik::test {

struct ToolRun {
    int exitStatus = -1; // -1 when the tool did not exit normally
    int signal = 0;      // the signal that ended it, or 0
    std::string out;
    std::string err;
};

// Runs `program` with `args`, feeding it `input`; waits for it to end.
ToolRun runTool(const std::string& program, const std::vector<std::string>& args,
                std::string_view input);

// The lines of `text`; a last line without a line end counts too.
std::vector<std::string> splitLines(std::string_view text);

// One member of a JSON object whose values are all strings, numbers or booleans.
struct JsonMember {
    enum class Type { String, Number, Bool };
    std::string name;
    Type type;
    std::string raw;  // the value as written
    std::string text; // a string's decoded value (UTF-8); otherwise the same as `raw`
};

// The members of `line` in their order, when it is exactly one valid JSON object with string,
// number and boolean members and nothing around it; nullopt otherwise.
std::optional<std::vector<JsonMember>> parseFlatObject(std::string_view line);

} // namespace orvik::test
