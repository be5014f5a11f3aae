// orvik-keys: runs key sequences read from standard input on the calculator engine and writes the
// resulting states as JSON lines. `orvik-keys --help` describes the protocol.
#include "KeyScript.h"
#include "KeyTable.h"
#include "StateJson.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>

namespace {

// The help text below promises these values to callers, so the two must change together.
constexpr int kUnknownKeyStatus = 1;
constexpr int kUsageStatus = 2;
constexpr int kFailureStatus = 3;

// Lists the captions from the key table itself, so the help follows any change to the keys. Each
// caption brings its own leading space; with the one before the closing bracket of the first raw
// string, the list is indented by two.
void printHelp() {
    std::string captions;
    for (const orvik::KeyInfo& key : orvik::keyTable()) {
        captions += ' ';
        captions += key.caption;
    }
    std::cout << R"(Usage: orvik-keys [--steps] [--decimal SEPARATOR]
       orvik-keys --help

Runs key sequences on the Orvik calculator engine and writes the states they lead to.

Every line of standard input is one key sequence: key captions separated by spaces or tabs (a
trailing carriage return is ignored). The captions are exactly those on the keypad:
 )" << captions
              << R"(
Every sequence starts from a freshly loaded calculator and writes one line: the state after its
last key (a line without keys writes the load state) as one JSON object, for example
  {"display":"0","indicator":"","dblResult":0,"dblOperand":0,"dblMemory":0,"varOperation":"",
  "varPrevOperation":"","blnNewNumber":true,"blnPending":false,"blnEntering":false,"blnPoint":false}
(on one line). Numbers are written in the shortest form that reads back to the same double,
infinities and NaN as the strings "inf", "-inf" and "nan"; texts are JSON strings, with control
characters escaped and every byte sequence that is not valid UTF-8 written as \ufffd.

A line with a caption that no key has runs no key and writes
  {"error":"unknown key 'CAPTION'"}
for its first such caption; the other lines run normally, and the exit status is 1.

Options:
  --steps              write the state after every key, one line each, and an empty line after
                       each sequence. A line without keys writes the load state and the empty
                       line; a line with an unknown caption writes its error line and the empty
                       line.
  --decimal SEPARATOR  the decimal separator of the user's locale, which the display writes
                       numbers with (default "."): any non-empty UTF-8 text without digits,
                       "+", "-", "E" or "e".
  --help               write this help and exit.

Exit status: 0 when every line ran, 1 when a line had an unknown caption, 2 for a usage error,
3 when the input or output failed.
)";
}

// Ends the process at once. As it never returns, parseOptions can go on after a call without a
// value for what was missing.
[[noreturn]] void usageError(std::string_view message) {
    std::cerr << "orvik-keys: " << message << "\nTry 'orvik-keys --help'.\n";
    std::exit(kUsageStatus);
}

// Why `separator` cannot be a decimal separator, or empty when it can: it must not be mistaken
// for part of a number.
std::string_view separatorProblem(std::string_view separator) {
    if (separator.empty()) {
        return "the decimal separator must not be empty";
    }
    // Checked before the digits and signs, so bytes that are not text get the message that fits
    // them. A separator may be several bytes long, as many non-ASCII ones are.
    if (!orvik::keys::isValidUtf8(separator)) {
        return "the decimal separator must be UTF-8 text";
    }
    if (separator.find_first_of("0123456789+-Ee") != std::string_view::npos) {
        return "the decimal separator must not contain a digit, '+', '-', 'E' or 'e'";
    }
    return {};
}

// Reads the arguments from left to right and stops at the first error or at --help, so a mistake
// before --help is reported and one after it is never seen. When an option is repeated, the last
// one counts.
orvik::keys::ScriptOptions parseOptions(int argc, char** argv) {
    orvik::keys::ScriptOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            printHelp();
            std::exit(EXIT_SUCCESS);
        } else if (arg == "--steps") {
            options.steps = true;
        } else if (arg == "--decimal" || arg.starts_with("--decimal=")) {
            std::string_view separator;
            if (arg != "--decimal") {
                // Cuts at the first '=', so "--decimal==" gives the separator "=", and
                // "--decimal=" gives an empty one, which separatorProblem rejects.
                separator = arg.substr(arg.find('=') + 1);
            } else if (i + 1 < argc) {
                // The next argument is taken whatever it looks like and skipped by the loop. In
                // "--decimal --steps" the separator is "--steps", which is then refused for its
                // '-'.
                separator = argv[++i];
            } else {
                usageError("--decimal needs a separator");
            }
            if (const std::string_view problem = separatorProblem(separator); !problem.empty()) {
                usageError(problem);
            }
            options.decimalSeparator = separator;
        } else if (arg.starts_with('-')) {
            usageError("unknown option '" + std::string(arg) + "'");
        } else {
            usageError("unexpected argument '" + std::string(arg) +
                       "'; the keys come from standard input");
        }
    }
    return options;
}

} // namespace

// Chooses the exit status: an input or output failure outranks unknown captions, because the
// results are then incomplete.
int main(int argc, char** argv) {
    try {
        const orvik::keys::ScriptOptions options = parseOptions(argc, argv);
        // Must come before the first read or write on the standard streams; parseOptions writes
        // only on paths that exit.
        std::ios::sync_with_stdio(false);
        const std::size_t failedLines = orvik::keys::runScript(std::cin, std::cout, options);
        // Pushes out what is still buffered, so that a late write error shows in the stream's
        // state before it is tested.
        std::cout.flush();
        // Reaching the end of input also sets the fail bit, so only bad() tells a real read error
        // from a normal end. If both streams failed, reading is the one named.
        if (std::cin.bad() || !std::cout) {
            std::cerr << "orvik-keys: " << (std::cin.bad() ? "reading" : "writing") << " failed\n";
            return kFailureStatus;
        }
        return failedLines == 0 ? EXIT_SUCCESS : kUnknownKeyStatus;
    } catch (const std::exception& error) {
        std::cerr << "orvik-keys: " << error.what() << '\n';
        return kFailureStatus;
    }
}
