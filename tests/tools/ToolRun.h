#pragma once

// Runs a command-line tool with a given standard input and collects what it writes.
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

} // namespace orvik::test
