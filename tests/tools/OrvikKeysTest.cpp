// orvik-keys, run as a program: the shape of its output, --steps, unknown keys, --decimal,
// non-finite numbers, usage errors and input it must survive.
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace orvik::test {
namespace {

using Args = std::vector<std::string>;
using Type = JsonMember::Type;

ToolRun runKeys(std::string_view input, const Args& args = {}) {
    return runTool(ORVIK_KEYS_PATH, args, input);
}

constexpr std::string_view kLoadState =
    R"({"display":"0","indicator":"","dblResult":0,"dblOperand":0,"dblMemory":0,)"
    R"("varOperation":"","varPrevOperation":"","blnNewNumber":true,"blnPending":false,)"
    R"("blnEntering":false,"blnPoint":false})";

constexpr std::array<std::string_view, 11> kStateMembers{
    "display",          "indicator",    "dblResult",  "dblOperand",  "dblMemory", "varOperation",
    "varPrevOperation", "blnNewNumber", "blnPending", "blnEntering", "blnPoint"};

constexpr std::array<std::string_view, 8> kMarkers{"", "+", "-", "*", "/", "Sqr", "%", "="};

std::string repeat(std::string_view key, int times) {
    std::string line;
    for (int i = 0; i < times; ++i) {
        line += line.empty() ? "" : " ";
        line += key;
    }
    return line;
}

// A failure message when `line` is not one state object of the protocol; empty when it is.
std::string stateShapeProblem(const std::string& line) {
    const auto members = parseFlatObject(line);
    if (!members) {
        return "not a flat JSON object: " + line.substr(0, 200);
    }
    if (members->size() != kStateMembers.size()) {
        return "not 11 members: " + line.substr(0, 200);
    }
    for (std::size_t i = 0; i < kStateMembers.size(); ++i) {
        const JsonMember& member = (*members)[i];
        if (member.name != kStateMembers[i]) {
            return "member " + std::to_string(i) + " is " + member.name;
        }
        const bool isDouble = i >= 2 && i <= 4;
        const bool isMarker = i == 5 || i == 6;
        const bool isFlag = i >= 7;
        const bool nonFinite =
            member.type == Type::String &&
            (member.text == "inf" || member.text == "-inf" || member.text == "nan");
        if (isDouble && member.type != Type::Number && !nonFinite) {
            return member.name + " is not a number: " + member.raw;
        }
        if (isMarker && std::ranges::find(kMarkers, member.text) == kMarkers.end()) {
            return member.name + " is not a marker: " + member.raw;
        }
        if (isFlag && member.type != Type::Bool) {
            return member.name + " is not a flag: " + member.raw;
        }
        if (i < 2 && member.type != Type::String) {
            return member.name + " is not a string: " + member.raw;
        }
    }
    return {};
}

bool isErrorLine(const std::string& line) {
    const auto members = parseFlatObject(line);
    return members && members->size() == 1 && (*members)[0].name == "error" &&
           (*members)[0].type == Type::String;
}

// The value of member `name` as written (strings with their quotes); "?" when it is missing.
std::string rawMember(const std::string& line, std::string_view name) {
    const auto members = parseFlatObject(line);
    if (members) {
        for (const JsonMember& member : *members) {
            if (member.name == name) {
                return member.raw;
            }
        }
    }
    return "?";
}

// How a test case's text shows in its name: in quotes, bytes outside printable ASCII as \xHH,
// shortened when long.
void printKeys(const std::string& keys, std::ostream* os) {
    constexpr std::size_t kShown = 40;
    constexpr char hex[] = "0123456789ABCDEF";
    *os << '"';
    for (const char c : keys.substr(0, kShown)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            *os << c;
        } else {
            *os << "\\x" << hex[byte >> 4] << hex[byte & 0xF];
        }
    }
    *os << '"' << (keys.size() > kShown ? "..." : "");
}

// --- the load state and the shape of every line ---

TEST(OrvikKeys, LineWithoutKeysGivesTheLoadState) {
    for (const std::string_view input : {"\n", "   \n", " \t \r\n", "\r"}) {
        const ToolRun run = runKeys(input);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.out, std::string(kLoadState) + "\n")
            << "input " << testing::PrintToString(input);
    }
}

TEST(OrvikKeys, NoInputGivesNoOutput) {
    const ToolRun run = runKeys("");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, "");
}

TEST(OrvikKeys, EveryLineHasTheStateMembersInOrder) {
    const std::vector<std::string> lines{
        "1 2 + 3 =",    "5 / 0 =",       "4 - 9 = Sqr", "5 MS C MR", "2 0 0 + 1 0 %",
        "1 . 5 +/- M+", "7 * = = CE MC", "1 6 Sqr =",   "0 . 0 5",   "",
    };
    std::string input;
    for (const std::string& line : lines) {
        input += line + "\n";
    }
    const ToolRun run = runKeys(input);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    const std::vector<std::string> out = splitLines(run.out);
    ASSERT_EQ(out.size(), lines.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(stateShapeProblem(out[i]), "") << "keys: " << lines[i];
    }
}

// --- what a line's state holds ---

struct FinalStateCase {
    std::string keys;
    std::vector<std::pair<std::string, std::string>> members; // name, value as written
};

void PrintTo(const FinalStateCase& c, std::ostream* os) { printKeys(c.keys, os); }

class FinalState : public testing::TestWithParam<FinalStateCase> {};

TEST_P(FinalState, MembersHoldTheStateAfterTheLastKey) {
    const FinalStateCase& c = GetParam();
    const ToolRun run = runKeys(c.keys + "\n");
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    const std::vector<std::string> out = splitLines(run.out);
    ASSERT_EQ(out.size(), 1u) << run.out;
    EXPECT_EQ(stateShapeProblem(out[0]), "");
    for (const auto& [name, value] : c.members) {
        EXPECT_EQ(rawMember(out[0], name), value) << name << " in " << out[0];
    }
}

INSTANTIATE_TEST_SUITE_P(
    OrvikKeys, FinalState,
    testing::Values(
        FinalStateCase{"1 2 + 3 =",
                       {{"display", R"("15")"},
                        {"dblResult", "15"},
                        {"dblOperand", "3"},
                        {"varOperation", R"("=")"},
                        {"varPrevOperation", R"("+")"},
                        {"blnPending", "true"}}},
        // Blanks are any run of spaces and tabs; a carriage return at the end is dropped.
        FinalStateCase{"\t1\t2  +\t 3 =  \r", {{"display", R"("15")"}, {"dblResult", "15"}}},
        FinalStateCase{"5 MS C MR",
                       {{"display", R"("5")"}, {"indicator", R"("M")"}, {"dblMemory", "5"}}},
        FinalStateCase{"5 / 0 =",
                       {{"display", R"("Cannot Devide By Zero")"},
                        {"varOperation", R"("")"},
                        {"blnNewNumber", "true"},
                        {"blnPending", "false"}}},
        FinalStateCase{"4 - 9 = Sqr",
                       {{"display", R"("Result is undefined")"}, {"varPrevOperation", R"("-")"}}},
        FinalStateCase{"2 0 0 + 1 0 %", {{"display", R"("20")"}, {"varOperation", R"("%")"}}},
        FinalStateCase{"1 . 5",
                       {{"display", R"("1.5")"}, {"blnPoint", "true"}, {"blnEntering", "true"}}},
        // Doubles in the shortest form that reads back to the same double.
        FinalStateCase{
            "1 / 3 =",
            {{"display", R"("0.333333333333333")"}, {"dblResult", "0.3333333333333333"}}},
        FinalStateCase{"1 " + repeat("0", 16) + " +", {{"dblResult", "1e+16"}}},
        FinalStateCase{". 1 +", {{"dblResult", "0.1"}}},
        FinalStateCase{"2 + 3 = =", {{"dblResult", "8"}}}));

// --- non-finite numbers ---

INSTANTIATE_TEST_SUITE_P(
    NonFinite, FinalState,
    testing::Values(FinalStateCase{repeat("9", 200) + " * " + repeat("9", 200) + " =",
                                   {{"dblResult", R"("inf")"}}},
                    FinalStateCase{"0 - " + repeat("9", 200) + " * " + repeat("9", 200) + " =",
                                   {{"dblResult", R"("-inf")"}}},
                    FinalStateCase{repeat("9", 200) + " * " + repeat("9", 200) + " * 0 =",
                                   {{"dblResult", R"("nan")"}}},
                    FinalStateCase{repeat("9", 400) + " +/- +", {{"dblResult", R"("-inf")"}}},
                    FinalStateCase{repeat("9", 400) + " MS", {{"dblMemory", R"("inf")"}}}));

// --- --steps ---

TEST(OrvikKeys, StepsWritesTheStateAfterEveryKeyAndAnEmptyLineAfterEachSequence) {
    const ToolRun run = runKeys("1 2 + 3 =\n\n7\n", {"--steps"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    const std::vector<std::string> out = splitLines(run.out);
    ASSERT_EQ(out.size(), 10u) << run.out;
    const std::array<std::string_view, 5> displays{"1", "12", "12", "3", "15"};
    for (std::size_t i = 0; i < displays.size(); ++i) {
        EXPECT_EQ(stateShapeProblem(out[i]), "");
        EXPECT_EQ(rawMember(out[i], "display"), "\"" + std::string(displays[i]) + "\"");
    }
    EXPECT_EQ(out[5], "");
    EXPECT_EQ(out[6], kLoadState); // a line without keys: the load state
    EXPECT_EQ(out[7], "");
    EXPECT_EQ(rawMember(out[8], "display"), R"("7")");
    EXPECT_EQ(out[9], "");

    // The last step is the line's state without --steps.
    EXPECT_EQ(out[4] + "\n", runKeys("1 2 + 3 =\n").out);
}

// --- unknown keys ---

struct UnknownKeyCase {
    std::string keys;
    std::string errorLine;
};

void PrintTo(const UnknownKeyCase& c, std::ostream* os) { printKeys(c.keys, os); }

class UnknownKey : public testing::TestWithParam<UnknownKeyCase> {};

TEST_P(UnknownKey, LineGivesOnlyItsErrorAndTheOthersRun) {
    const UnknownKeyCase& c = GetParam();
    const std::string input = "1 + 2 =\n" + c.keys + "\n3\n";

    const ToolRun run = runKeys(input);
    EXPECT_EQ(run.exitStatus, 1);
    const std::vector<std::string> out = splitLines(run.out);
    ASSERT_EQ(out.size(), 3u) << run.out;
    EXPECT_EQ(rawMember(out[0], "display"), R"("3")");
    EXPECT_EQ(out[1], c.errorLine);
    EXPECT_TRUE(isErrorLine(out[1])) << out[1];
    EXPECT_EQ(rawMember(out[2], "display"), R"("3")");

    const ToolRun steps = runKeys(input, {"--steps"});
    EXPECT_EQ(steps.exitStatus, 1);
    const std::vector<std::string> stepsOut = splitLines(steps.out);
    ASSERT_EQ(stepsOut.size(), 4u + 1 + 2 + 2) << steps.out;
    EXPECT_EQ(stepsOut[4], "");
    EXPECT_EQ(stepsOut[5], c.errorLine);
    EXPECT_EQ(stepsOut[6], "");
    EXPECT_EQ(rawMember(stepsOut[7], "display"), R"("3")");
    EXPECT_EQ(stepsOut[8], "");
}

INSTANTIATE_TEST_SUITE_P(
    OrvikKeys, UnknownKey,
    testing::Values(
        UnknownKeyCase{"1 x 2 y", R"({"error":"unknown key 'x'"})"},
        UnknownKeyCase{"1 sqr", R"({"error":"unknown key 'sqr'"})"}, // captions are exact
        UnknownKeyCase{"1 , 5", R"({"error":"unknown key ','"})"},
        UnknownKeyCase{"1+2", R"({"error":"unknown key '1+2'"})"},
        UnknownKeyCase{"cboPlus", R"({"error":"unknown key 'cboPlus'"})"},
        UnknownKeyCase{"1 2\r3", R"({"error":"unknown key '2\r3'"})"},
        UnknownKeyCase{R"(a"b\c)", R"({"error":"unknown key 'a\"b\\c'"})"},
        UnknownKeyCase{std::string("\x01\x7f\0z", 4),
                       R"({"error":"unknown key '\u0001\u007f\u0000z'"})"},
        // Valid UTF-8 passes through; each invalid part becomes one U+FFFD.
        UnknownKeyCase{"\xc3\x97", "{\"error\":\"unknown key '\xc3\x97'\"}"},
        UnknownKeyCase{"\xff\xe2\x82-\xed\xa0\x80",
                       R"({"error":"unknown key '\ufffd\ufffd-\ufffd\ufffd\ufffd'"})"}));

TEST(OrvikKeys, ExitStatusIsZeroWhenEveryKeyIsKnown) {
    const std::string everyCaption = "0 1 2 3 4 5 6 7 8 9 . +/- + - * / = Sqr % C CE MC MR MS M+";
    EXPECT_EQ(runKeys(everyCaption + "\n" + everyCaption).exitStatus, 0);
}

// --- --decimal ---

struct DecimalCase {
    Args args;
    std::string keys;
    std::string display;
};

void PrintTo(const DecimalCase& c, std::ostream* os) {
    for (const std::string& arg : c.args) {
        printKeys(arg, os);
        *os << ' ';
    }
    printKeys(c.keys, os);
}

class Decimal : public testing::TestWithParam<DecimalCase> {};

TEST_P(Decimal, DisplayWritesTheSeparator) {
    const DecimalCase& c = GetParam();
    const ToolRun run = runKeys(c.keys + "\n", c.args);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    const std::vector<std::string> out = splitLines(run.out);
    ASSERT_EQ(out.size(), 1u) << run.out;
    EXPECT_EQ(stateShapeProblem(out[0]), "");
    EXPECT_EQ(rawMember(out[0], "display"), c.display);
    EXPECT_EQ(rawMember(out[0], "dblResult"), "0.25");
}

INSTANTIATE_TEST_SUITE_P(OrvikKeys, Decimal,
                         testing::Values(DecimalCase{{"--decimal", ","}, "1 / 4 =", R"("0,25")"},
                                         DecimalCase{{"--decimal=,"}, "1 / 4 =", R"("0,25")"},
                                         DecimalCase{{"--decimal", "\xd9\xab"},
                                                     "1 / 4 =",
                                                     "\"0\xd9\xab"
                                                     "25\""},
                                         DecimalCase{{"--decimal", "\""}, "1 / 4 =", R"("0\"25")"},
                                         DecimalCase{{}, "1 / 4 =", R"("0.25")"}));

// --- usage ---

class UsageError : public testing::TestWithParam<Args> {};

TEST_P(UsageError, ExitsWithStatus2AndRunsNothing) {
    const ToolRun run = runKeys("1\n", GetParam());
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("orvik-keys:"), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(OrvikKeys, UsageError,
                         testing::Values(Args{"--decimal"}, Args{"--decimal", ""},
                                         Args{"--decimal="}, Args{"--decimal", "5"},
                                         Args{"--decimal", "1,0"}, Args{"--decimal", "+"},
                                         Args{"--decimal", "-"}, Args{"--decimal", "E"},
                                         Args{"--decimal", "e"}, Args{"--decimal", "\xff"},
                                         Args{"--bogus"}, Args{"-s"}, Args{"keys.txt"},
                                         Args{"--steps", "--decimal"}));

TEST(OrvikKeys, HelpDescribesTheProtocol) {
    const ToolRun run = runKeys("", {"--help"});
    EXPECT_EQ(run.exitStatus, 0);
    for (const std::string_view word :
         {"Usage: orvik-keys", "--steps", "--decimal", "Sqr", "M+", "\"error\"", "Exit status"}) {
        EXPECT_NE(run.out.find(word), std::string::npos) << word;
    }
}

// --- input it must survive ---

// The tool exits normally, and every output line is a state or an error line: one per input line,
// or under --steps one or more per input line and the separators.
void expectSurvives(const std::string& input, bool steps = false) {
    const ToolRun run = runKeys(input, steps ? Args{"--steps"} : Args{});
    ASSERT_EQ(run.signal, 0);
    ASSERT_TRUE(run.exitStatus == 0 || run.exitStatus == 1) << run.exitStatus << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> out = splitLines(run.out);
    std::size_t separators = 0;
    for (const std::string& line : out) {
        if (steps && line.empty()) {
            ++separators;
            continue;
        }
        ASSERT_TRUE(isErrorLine(line) || stateShapeProblem(line).empty()) << line.substr(0, 200);
    }
    EXPECT_EQ(steps ? separators : out.size(), splitLines(input).size());
}

TEST(OrvikKeys, SurvivesRandomBytes) {
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string input;
    for (int i = 0; i < 1'000'000; ++i) {
        input += static_cast<char>(byte(random));
    }
    expectSurvives(input);
    expectSurvives(input, true);
}

TEST(OrvikKeys, SurvivesRandomKeySequences) {
    const std::vector<std::string> captions{"0", "1", "2",   "3",  "4",  "5",  "6", "7", "8",
                                            "9", ".", "+/-", "+",  "-",  "*",  "/", "=", "Sqr",
                                            "%", "C", "CE",  "MC", "MR", "MS", "M+"};
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> pick(0, captions.size() - 1);
    std::string input;
    for (int line = 0; line < 2000; ++line) {
        for (int key = 0; key < 40; ++key) {
            input += captions[pick(random)] + " ";
        }
        input += '\n';
    }
    const ToolRun run = runKeys(input);
    EXPECT_EQ(run.exitStatus, 0);
    expectSurvives(input);
    expectSurvives(input, true);
}

TEST(OrvikKeys, SurvivesHugeLines) {
    expectSurvives(repeat("9", 200'000) + " +/- + Sqr =\n" + repeat("1 +", 100'000) + "\n" +
                   repeat("Sqr", 100'000) + "\n" + std::string(2'000'000, 'x') + "\n" +
                   std::string(1'000'000, ' ') + "\n" + std::string(100'000, '\0'));
    expectSurvives(repeat("9", 2'000) + " . 5 +/-\n", true);
}

} // namespace
} // namespace orvik::test
