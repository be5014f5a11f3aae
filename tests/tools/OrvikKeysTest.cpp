// orvik-keys, run as a program: the exact lines it writes for given input, under --steps, for
// unknown keys, with --decimal and for non-finite numbers; usage errors and help; and input it
// must survive.
#include "KeyWords.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace orvik::test {
namespace {

using Args = std::vector<std::string>;
using Lines = std::vector<std::string>;

// Starts the tool afresh for each call and hands it `input` exactly as given. No newline is added,
// so a test decides for itself whether its last line is ended.
ToolRun runKeys(std::string_view input, const Args& args = {}) {
    return runTool(ORVIK_KEYS_PATH, args, input);
}

// Outputs are compared as text, so the order of the members and the spelling of the numbers count
// too, not just their values.
constexpr std::string_view kLoadState =
    R"({"display":"0","indicator":"","dblResult":0,"dblOperand":0,"dblMemory":0,)"
    R"("varOperation":"","varPrevOperation":"","blnNewNumber":true,"blnPending":false,)"
    R"("blnEntering":false,"blnPoint":false})";

// A state as orvik-keys writes it: texts as they stand between their quotes, numbers as written
// (the non-finite ones with their quotes). A case names only what differs from the load state.
struct State {
    // The numbers are strings because a case pins how they are spelt: 1e+16 and "inf" in quotes
    // could not be told from other spellings as doubles. Designated initialisers must follow the
    // order of these members, so moving one breaks the cases that name it.
    std::string display = "0";
    std::string indicator{};
    std::string dblResult = "0";
    std::string dblOperand = "0";
    std::string dblMemory = "0";
    std::string varOperation{};
    std::string varPrevOperation{};
    bool blnNewNumber = true;
    bool blnPending = false;
    bool blnEntering = false;
    bool blnPoint = false;
};

// The output line of `state`.
std::string line(const State& state) {
    // Texts go in without escaping, so a case whose display needs an escape writes the backslash
    // itself, as the quote separator's 0\"25 does.
    const auto flag = [](bool value) { return value ? "true" : "false"; };
    return R"({"display":")" + state.display + R"(","indicator":")" + state.indicator +
           R"(","dblResult":)" + state.dblResult + R"(,"dblOperand":)" + state.dblOperand +
           R"(,"dblMemory":)" + state.dblMemory + R"(,"varOperation":")" + state.varOperation +
           R"(","varPrevOperation":")" + state.varPrevOperation + R"(","blnNewNumber":)" +
           flag(state.blnNewNumber) + R"(,"blnPending":)" + flag(state.blnPending) +
           R"(,"blnEntering":)" + flag(state.blnEntering) + R"(,"blnPoint":)" +
           flag(state.blnPoint) + "}";
}

// Puts blanks between the repeats and none at the ends: "9" three times gives "9 9 9", and zero
// times gives an empty text. Callers can therefore join the result to other keys with blanks of
// their own.
std::string repeat(std::string_view key, int times) {
    std::string keys;
    for (int i = 0; i < times; ++i) {
        keys += keys.empty() ? "" : " ";
        keys += key;
    }
    return keys;
}

// How a test case's text shows in its name: in quotes, bytes outside printable ASCII as \xHH,
// shortened when long.
void printKeys(const std::string& keys, std::ostream* os) {
    constexpr std::size_t kShown = 40;
    constexpr char hex[] = "0123456789ABCDEF";
    *os << '"';
    for (const char c : keys.substr(0, kShown)) {
        // The cast matters for the hex digits below: a negative char shifted right would index
        // outside the table, while an unsigned byte gives 0 to 15 for either half.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            *os << c;
        } else {
            *os << "\\x" << hex[byte >> 4] << hex[byte & 0xF];
        }
    }
    *os << '"' << (keys.size() > kShown ? "..." : "");
}

// --- the load state ---

TEST(OrvikKeys, LineWithoutKeysGivesTheLoadState) {
    // Ties the defaults of State to the literal line. The cases below name just their differences,
    // so they all rest on this equality.
    EXPECT_EQ(line({}), kLoadState) << "the load state as the cases below write it";
    // The last input has no newline and still counts as a line, and all four give one load state.
    for (const std::string_view input : {"\n", "   \n", " \t \r\n", "\r"}) {
        const ToolRun run = runKeys(input);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.out, std::string(kLoadState) + "\n")
            << "input " << testing::PrintToString(input);
    }
}

TEST(OrvikKeys, NoInputGivesNoOutput) {
    // Unlike "\n", an empty input has no line at all, so not even the load state is written.
    const ToolRun run = runKeys("");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, "");
}

// --- the state after a line's last key ---

struct FinalStateCase {
    std::string keys;
    State state;
    std::string name{}; // the test's name; made from the keys when empty
};

// The name generator of cases that carry their own name.
template <typename Case> std::string byName(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// GoogleTest needs unique names within a suite. The case with tabs and blanks has the same keys as
// the first one and would also become "1_2_Plus_3_Eq", which is why it brings its own name.
std::string finalStateName(const testing::TestParamInfo<FinalStateCase>& info) {
    return info.param.name.empty() ? nameOfKeys(info.param.keys) : info.param.name;
}

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of the
// case type. Without it a failure would show the case as raw bytes.
void PrintTo(const FinalStateCase& c, std::ostream* os) { printKeys(c.keys, os); }

// 12 + 3 = leaves the sum as the result and 3 as the operand, and blnPending stays true after "=".
// The steps test uses this state again as its fifth line.
const State kTwelvePlusThree{.display = "15",
                             .dblResult = "15",
                             .dblOperand = "3",
                             .varOperation = "=",
                             .varPrevOperation = "+",
                             .blnNewNumber = false,
                             .blnPending = true};

// Some cases show how values carry on. In "2 0 0 + 1 0 %" ten per cent of 200 makes 20 the operand
// while the result stays 200. In "7 * = =" the result goes from 49 to 343, and CE then resets the
// display but not the result. The order test joins these cases into one input, so none may contain
// a newline.
const FinalStateCase kFinalStates[] = {
    {"1 2 + 3 =", kTwelvePlusThree},
    // Blanks are any run of spaces and tabs; a carriage return at the end is dropped.
    {"\t1\t2  +\t 3 =  \r", kTwelvePlusThree, "1_2_Plus_3_Eq_amidTabsAndBlanks"},
    {"5 MS C MR",
     {.display = "5",
      .indicator = "M",
      .dblResult = "5",
      .dblMemory = "5",
      .blnNewNumber = false,
      .blnPending = true}},
    {"5 / 0 =", {.display = "Cannot Devide By Zero"}},
    {"4 - 9 = Sqr", {.display = "Result is undefined", .varPrevOperation = "-"}},
    {"2 0 0 + 1 0 %",
     {.display = "20",
      .dblResult = "200",
      .dblOperand = "20",
      .varOperation = "%",
      .varPrevOperation = "+",
      .blnNewNumber = false,
      .blnPending = true}},
    {"1 . 5", {.display = "1.5", .blnNewNumber = false, .blnEntering = true, .blnPoint = true}},
    // Doubles in the shortest form that reads back to the same double.
    {"1 / 3 =",
     {.display = "0.333333333333333",
      .dblResult = "0.3333333333333333",
      .dblOperand = "3",
      .varOperation = "=",
      .varPrevOperation = "/",
      .blnNewNumber = false,
      .blnPending = true}},
    {"1 " + repeat("0", 16) + " +",
     {.display = "1E+16",
      .dblResult = "1e+16",
      .varOperation = "+",
      .blnNewNumber = false,
      .blnPending = true}},
    {". 1 +",
     {.display = "0.1",
      .dblResult = "0.1",
      .varOperation = "+",
      .blnNewNumber = false,
      .blnPending = true}},
    {"2 + 3 = =",
     {.display = "8",
      .dblResult = "8",
      .dblOperand = "3",
      .varOperation = "=",
      .varPrevOperation = "+",
      .blnNewNumber = false,
      .blnPending = true}},
    {"1 . 5 +/- M+",
     {.display = "-1.5",
      .indicator = "M",
      .dblMemory = "-1.5",
      .blnEntering = true,
      .blnPoint = true}},
    {"7 * = = CE MC",
     {.display = "0",
      .dblResult = "343",
      .varOperation = "=",
      .varPrevOperation = "*",
      .blnPending = true}},
    {"1 6 Sqr =",
     {.display = "4",
      .dblResult = "4",
      .dblOperand = "4",
      .varOperation = "=",
      .varPrevOperation = "Sqr",
      .blnNewNumber = false,
      .blnPending = true}},
    {"0 . 0 5", {.display = "0.05", .blnNewNumber = false, .blnEntering = true, .blnPoint = true}},
    {"", {}},
};

// Two hundred nines read as 1e+200, and their product, 1e+400, exceeds the largest double, about
// 1.8e+308, so it becomes infinite. Infinity times 0 is not a number. Four hundred nines are
// infinite as soon as they are read, yet after MS the display still shows all the digits typed.
const FinalStateCase kNonFiniteStates[] = {
    {repeat("9", 200) + " * " + repeat("9", 200) + " =",
     {.display = "Overflow",
      .dblResult = R"("inf")",
      .dblOperand = "1e+200",
      .varOperation = "=",
      .varPrevOperation = "*",
      .blnNewNumber = false,
      .blnPending = true}},
    {"0 - " + repeat("9", 200) + " * " + repeat("9", 200) + " =",
     {.display = "-Overflow",
      .dblResult = R"("-inf")",
      .dblOperand = "1e+200",
      .varOperation = "=",
      .varPrevOperation = "*",
      .blnNewNumber = false,
      .blnPending = true}},
    {repeat("9", 200) + " * " + repeat("9", 200) + " * 0 =",
     {.display = "Not a number",
      .dblResult = R"("nan")",
      .varOperation = "=",
      .varPrevOperation = "*",
      .blnNewNumber = false,
      .blnPending = true}},
    {repeat("9", 400) + " +/- +",
     {.display = "-Overflow",
      .dblResult = R"("-inf")",
      .varOperation = "+",
      .blnNewNumber = false,
      .blnPending = true}},
    {repeat("9", 400) + " MS",
     {.display = std::string(400, '9'), .indicator = "M", .dblMemory = R"("inf")"}},
};

class FinalState : public testing::TestWithParam<FinalStateCase> {};

TEST_P(FinalState, WritesTheStateAfterTheLastKey) {
    const ToolRun run = runKeys(GetParam().keys + "\n");
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    // The whole output is compared, so an extra line or a missing final newline fails as well.
    EXPECT_EQ(run.out, line(GetParam().state) + "\n");
}

INSTANTIATE_TEST_SUITE_P(OrvikKeys, FinalState, testing::ValuesIn(kFinalStates), finalStateName);
INSTANTIATE_TEST_SUITE_P(NonFinite, FinalState, testing::ValuesIn(kNonFiniteStates),
                         finalStateName);

// The lines of one input give their states in their order, each from a freshly loaded state.
TEST(OrvikKeys, WritesOneLinePerInputLineInOrder) {
    std::string input;
    std::string expected;
    for (const FinalStateCase& c : kFinalStates) {
        // The order of the cases matters here: "5 MS C MR" leaves a stored 5 and the marker M, and
        // the division by zero after it expects neither, so anything carried over between lines
        // would show.
        input += c.keys + "\n";
        expected += line(c.state) + "\n";
    }
    const ToolRun run = runKeys(input);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, expected);
}

// --- --steps ---

const State kTypedOne{.display = "1", .blnNewNumber = false, .blnEntering = true};
const State kTypedThree{.display = "3", .blnNewNumber = false, .blnEntering = true};

TEST(OrvikKeys, StepsWritesTheStateAfterEveryKeyAndAnEmptyLineAfterEachSequence) {
    // Ten lines are expected: five keys and a separator, the load state and a separator for the
    // line without keys, then the 7 and its separator.
    const ToolRun run = runKeys("1 2 + 3 =\n\n7\n", {"--steps"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    const Lines expected{
        line(kTypedOne),
        line({.display = "12", .blnNewNumber = false, .blnEntering = true}),
        line({.display = "12",
              .dblResult = "12",
              .varOperation = "+",
              .blnNewNumber = false,
              .blnPending = true}),
        line({.display = "3",
              .dblResult = "12",
              .varOperation = "+",
              .blnNewNumber = false,
              .blnPending = true,
              .blnEntering = true}),
        line(kTwelvePlusThree),
        "",
        std::string(kLoadState), // a line without keys: the load state
        "",
        line({.display = "7", .blnNewNumber = false, .blnEntering = true}),
        "",
    };
    EXPECT_EQ(splitLines(run.out), expected);

    // The last step is the line's state without --steps.
    EXPECT_EQ(expected[4] + "\n", runKeys("1 2 + 3 =\n").out);
}

// --- unknown keys ---

// The length of the escape at the start of `text`, when it is one that orvik-keys writes: \", \\,
// \b, \f, \n, \r, \t, \u00XX for another control character, \ufffd for what is not UTF-8; else 0.
std::size_t escapeLength(std::string_view text) {
    // Takes lower-case hex digits alone, as the tool writes them: 00 to 1f, 7f and the replacement
    // character. Being static, the pattern is compiled once, although the survival tests call this
    // for many lines.
    static const std::regex unicode(R"(\\u(00[01][0-9a-f]|007f|fffd))");
    if (text.size() >= 2 &&
        std::string_view(R"("\bfnrt)").find(text[1]) != std::string_view::npos) {
        return 2;
    }
    // The length is tested first, because the iterator six places on must not pass the end of a
    // shorter text.
    return text.size() >= 6 && std::regex_match(text.begin(), text.begin() + 6, unicode) ? 6 : 0;
}

// The length of the UTF-8 character at the start of `text`, or 0 when it is not well formed.
std::size_t utf8Length(std::string_view text) {
    // `text` must not be empty, which isJsonText's loop ensures.
    const auto lead = static_cast<unsigned char>(text[0]);
    // The leading bits give the length: 0xC3 shifted right by five is 6, so two bytes. A
    // continuation byte, 0x80 to 0xBF, matches none of the patterns and gives 0.
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 0;
    if (length == 0 || length > text.size()) {
        return 0;
    }
    // The mask leaves the lead byte's own bits, five of them for a length of 2. For C3 97 that is
    // 3, and six bits of the next byte, 0x17, make 0xD7, the multiplication sign.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[k]);
        if ((next >> 6) != 0x2) {
            return 0;
        }
        code = (code << 6) | (next & 0x3F);
    }
    // Indexed by length, to refuse a character written in more bytes than it needs: C0 80 decodes
    // to 0, below the 0x80 that two bytes must reach. The range test refuses surrogates, so ED A0
    // 80, which decodes to 0xD800, is not valid.
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool valid =
        code >= smallest[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    return valid ? length : 0;
}

// Whether `text` may stand between the quotes of a JSON string as orvik-keys writes one: valid
// UTF-8 with no quote, backslash or control character outside an escape.
bool isJsonText(std::string_view text) {
    // Takes one character or one escape off the front in each round. A length of 0 means that
    // nothing valid starts there, and returning at once also keeps the loop from standing still.
    while (!text.empty()) {
        const auto lead = static_cast<unsigned char>(text[0]);
        const std::size_t length = lead == '\\'                 ? escapeLength(text)
                                   : lead < 0x20 || lead == '"' ? 0
                                                                : utf8Length(text);
        if (length == 0) {
            return false;
        }
        text.remove_prefix(length);
    }
    return true;
}

bool isErrorLine(std::string_view line) {
    constexpr std::string_view start = R"({"error":"unknown key ')";
    constexpr std::string_view end = R"('"})";
    // The size is tested first because both parts hold a single quote. A line with just one quote
    // could match the start and the end at once, and the length of the middle would then wrap
    // below zero.
    return line.size() >= start.size() + end.size() && line.starts_with(start) &&
           line.ends_with(end) &&
           isJsonText(line.substr(start.size(), line.size() - start.size() - end.size()));
}

struct UnknownKeyCase {
    std::string name;
    std::string keys;
    std::string errorLine;
};

void PrintTo(const UnknownKeyCase& c, std::ostream* os) { printKeys(c.keys, os); }

class UnknownKey : public testing::TestWithParam<UnknownKeyCase> {};

TEST_P(UnknownKey, LineGivesOnlyItsErrorAndTheOthersRun) {
    const UnknownKeyCase& c = GetParam();
    // The bad line stands between two good ones, which shows that it stops neither and that the 3
    // starts from a fresh state.
    const std::string input = "1 + 2 =\n" + c.keys + "\n3\n";
    // Tries isErrorLine on a line known in full, since the survival tests have nothing but that
    // function to judge error lines by.
    EXPECT_TRUE(isErrorLine(c.errorLine)) << c.errorLine;
    const State onePlusTwo{.display = "3",
                           .dblResult = "3",
                           .dblOperand = "2",
                           .varOperation = "=",
                           .varPrevOperation = "+",
                           .blnNewNumber = false,
                           .blnPending = true};

    const ToolRun run = runKeys(input);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(splitLines(run.out), (Lines{line(onePlusTwo), c.errorLine, line(kTypedThree)}));

    // With --steps the bad line still gives its error alone. For "1 x 2 y" no state is written for
    // the 1, although it is a known key before the unknown one, and the error names x, the first
    // unknown caption, not y.
    const ToolRun steps = runKeys(input, {"--steps"});
    EXPECT_EQ(steps.exitStatus, 1);
    const State onePlus{.display = "1",
                        .dblResult = "1",
                        .varOperation = "+",
                        .blnNewNumber = false,
                        .blnPending = true};
    const State onePlusTyped{.display = "2",
                             .dblResult = "1",
                             .varOperation = "+",
                             .blnNewNumber = false,
                             .blnPending = true,
                             .blnEntering = true};
    EXPECT_EQ(splitLines(steps.out),
              (Lines{line(kTypedOne), line(onePlus), line(onePlusTyped), line(onePlusTwo), "",
                     c.errorLine, "", line(kTypedThree), ""}));
}

// In the last case FF gives one replacement character, the cut-short E2 82 gives one, and the
// three bytes of the surrogate ED A0 80 give one each. The control character case passes its
// length, because a zero byte inside the literal would otherwise end the string. A carriage return
// within a word belongs to the caption, unlike one at the end of a line.
INSTANTIATE_TEST_SUITE_P(
    OrvikKeys, UnknownKey,
    testing::Values(
        UnknownKeyCase{"letters", "1 x 2 y", R"({"error":"unknown key 'x'"})"},
        UnknownKeyCase{"captionInOtherCase", "1 sqr",
                       R"({"error":"unknown key 'sqr'"})"}, // captions are exact
        UnknownKeyCase{"comma", "1 , 5", R"({"error":"unknown key ','"})"},
        UnknownKeyCase{"keysWithoutBlanks", "1+2", R"({"error":"unknown key '1+2'"})"},
        UnknownKeyCase{"controlName", "cboPlus", R"({"error":"unknown key 'cboPlus'"})"},
        UnknownKeyCase{"carriageReturnInsideAWord", "1 2\r3", R"({"error":"unknown key '2\r3'"})"},
        UnknownKeyCase{"quoteAndBackslash", R"(a"b\c)", R"({"error":"unknown key 'a\"b\\c'"})"},
        UnknownKeyCase{"controlCharacters", std::string("\x01\x7f\0z", 4),
                       R"({"error":"unknown key '\u0001\u007f\u0000z'"})"},
        // Valid UTF-8 passes through; each invalid part becomes one U+FFFD.
        UnknownKeyCase{"validUtf8", "\xc3\x97", "{\"error\":\"unknown key '\xc3\x97'\"}"},
        UnknownKeyCase{"invalidUtf8", "\xff\xe2\x82-\xed\xa0\x80",
                       R"({"error":"unknown key '\ufffd\ufffd-\ufffd\ufffd\ufffd'"})"}),
    byName<UnknownKeyCase>);

// The second line has no newline, so a complete last line must run without one.
TEST(OrvikKeys, ExitStatusIsZeroWhenEveryKeyIsKnown) {
    const std::string everyCaption = "0 1 2 3 4 5 6 7 8 9 . +/- + - * / = Sqr % C CE MC MR MS M+";
    EXPECT_EQ(runKeys(everyCaption + "\n" + everyCaption).exitStatus, 0);
}

// --- --decimal ---

struct DecimalCase {
    std::string name;
    Args args;
    std::string keys;
    std::string display; // as it stands between the quotes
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
    // The result keeps its point in all cases: the separator changes the display, while the
    // numbers stay valid JSON.
    EXPECT_EQ(run.out, line({.display = c.display,
                             .dblResult = "0.25",
                             .dblOperand = "4",
                             .varOperation = "=",
                             .varPrevOperation = "/",
                             .blnNewNumber = false,
                             .blnPending = true}) +
                           "\n");
}

// A separator may take several bytes, as the Arabic one does, and a quote has to be escaped in the
// display. The Arabic text is written as two literals because the digits 25 would otherwise be
// read as part of the hex escape before them.
INSTANTIATE_TEST_SUITE_P(
    OrvikKeys, Decimal,
    testing::Values(DecimalCase{"comma", {"--decimal", ","}, "1 / 4 =", "0,25"},
                    DecimalCase{"commaAfterEquals", {"--decimal=,"}, "1 / 4 =", "0,25"},
                    DecimalCase{"arabicSeparator",
                                {"--decimal", "\xd9\xab"},
                                "1 / 4 =",
                                "0\xd9\xab"
                                "25"},
                    DecimalCase{"quote", {"--decimal", "\""}, "1 / 4 =", R"(0\"25)"},
                    DecimalCase{"pointWithoutOption", {}, "1 / 4 =", "0.25"}),
    byName<DecimalCase>);

// --- usage ---

struct UsageCase {
    std::string name;
    Args args;
    std::string message;
};

void PrintTo(const UsageCase& c, std::ostream* os) { *os << testing::PrintToString(c.args); }

class UsageError : public testing::TestWithParam<UsageCase> {};

TEST_P(UsageError, ExitsWithStatus2AndRunsNothing) {
    // The input has a key that would give a line if it ran, so the empty output proves that the
    // arguments are checked before any key.
    const ToolRun run = runKeys("1\n", GetParam().args);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(splitLines(run.err),
              (Lines{"orvik-keys: " + GetParam().message, "Try 'orvik-keys --help'."}));
}

const std::string kNoSeparator = "--decimal needs a separator";
const std::string kEmptySeparator = "the decimal separator must not be empty";
// All of these can stand in a displayed number, as in -1.5 or 1E+16, so a separator containing one
// would make the display ambiguous.
const std::string kNumberInSeparator =
    "the decimal separator must not contain a digit, '+', '-', 'E' or 'e'";

INSTANTIATE_TEST_SUITE_P(
    OrvikKeys, UsageError,
    testing::Values(
        UsageCase{"noSeparator", {"--decimal"}, kNoSeparator},
        UsageCase{"emptySeparator", {"--decimal", ""}, kEmptySeparator},
        UsageCase{"emptySeparatorAfterEquals", {"--decimal="}, kEmptySeparator},
        UsageCase{"digit", {"--decimal", "5"}, kNumberInSeparator},
        UsageCase{"digitsAroundComma", {"--decimal", "1,0"}, kNumberInSeparator},
        UsageCase{"plus", {"--decimal", "+"}, kNumberInSeparator},
        UsageCase{"minus", {"--decimal", "-"}, kNumberInSeparator},
        UsageCase{"capitalE", {"--decimal", "E"}, kNumberInSeparator},
        UsageCase{"smallE", {"--decimal", "e"}, kNumberInSeparator},
        UsageCase{"notUtf8", {"--decimal", "\xff"}, "the decimal separator must be UTF-8 text"},
        UsageCase{"unknownLongOption", {"--bogus"}, "unknown option '--bogus'"},
        UsageCase{"unknownShortOption", {"-s"}, "unknown option '-s'"},
        UsageCase{"fileArgument",
                  {"keys.txt"},
                  "unexpected argument 'keys.txt'; the keys come from standard input"},
        UsageCase{"noSeparatorAfterSteps", {"--steps", "--decimal"}, kNoSeparator}),
    byName<UsageCase>);

TEST(OrvikKeys, HelpDescribesTheProtocol) {
    const ToolRun run = runKeys("", {"--help"});
    EXPECT_EQ(run.exitStatus, 0);
    const Lines help = splitLines(run.out);
    for (const std::string_view expected : {
             "Usage: orvik-keys [--steps] [--decimal SEPARATOR]",
             "  0 1 2 3 4 5 6 7 8 9 . +/- + - * / = Sqr % C CE MC MR MS M+",
             R"(  {"error":"unknown key 'CAPTION'"})",
             "  --steps              write the state after every key, one line each, and an "
             "empty line after",
             "  --decimal SEPARATOR  the decimal separator of the user's locale, which the "
             "display writes",
             "Exit status: 0 when every line ran, 1 when a line had an unknown caption, 2 for a "
             "usage error,",
         }) {
        // Looks for whole lines, so a new line break or indent in the help fails here just as a
        // new wording does.
        EXPECT_NE(std::ranges::find(help, expected), help.end()) << expected;
    }
    // The example is the load state, broken in two.
    const auto example = std::ranges::find_if(
        help, [](const std::string& line) { return line.starts_with(R"(  {"display")"); });
    // The line after the example is looked at only when the example was found, and it must exist
    // too, because the next statement reads both.
    ASSERT_TRUE(example != help.end() && example + 1 != help.end()) << run.out;
    // Drops the two-blank indent of both lines, so that the joined text can equal the state
    // exactly.
    EXPECT_EQ(example->substr(2) + (example + 1)->substr(2), kLoadState);
}

// --- input it must survive ---

// Whether `line` has the form of a state line: the eleven members in their order, the display a
// JSON string, the numbers JSON numbers or "inf", "-inf" and "nan", markers and flags as written.
bool isStateLine(std::string_view line) {
    // The display is checked apart from the rest, by isJsonText, because it can hold any text and
    // be very long. The pattern then sees the short remainder alone.
    constexpr std::string_view start = R"({"display":")";
    static const std::regex rest = [] {
        const std::string number =
            R"x((-?(0|[1-9][0-9]*)(\.[0-9]+)?(e[+-][0-9]+)?|"-?inf"|"nan"))x";
        // The pattern contains a closing parenthesis followed by a quote, which would end a plain
        // raw string, hence the x delimiters. The empty first choice allows a state without an
        // operation.
        const std::string marker = R"x("(|\+|-|\*|/|Sqr|%|=)")x";
        const std::string flag = "(true|false)";
        return std::regex(R"(","indicator":"M?","dblResult":)" + number + R"(,"dblOperand":)" +
                          number + R"(,"dblMemory":)" + number + R"(,"varOperation":)" + marker +
                          R"(,"varPrevOperation":)" + marker + R"(,"blnNewNumber":)" + flag +
                          R"(,"blnPending":)" + flag + R"(,"blnEntering":)" + flag +
                          R"(,"blnPoint":)" + flag + "\\}");
    }();
    // The first match is the true end of the display: a quote inside it is written with a
    // backslash, so this run of characters cannot occur there.
    const std::size_t end = line.find(R"(","indicator":)");
    return line.starts_with(start) && end != std::string_view::npos &&
           isJsonText(line.substr(start.size(), end - start.size())) &&
           std::regex_match(line.begin() + static_cast<std::ptrdiff_t>(end), line.end(), rest);
}

// The tool exits normally, and every output line is a state or an error line: one per input line,
// or under --steps one or more per input line and the separators.
void expectSurvives(const std::string& input, bool steps = false) {
    const ToolRun run = runKeys(input, steps ? Args{"--steps"} : Args{});
    ASSERT_EQ(run.signal, 0);
    // Random input may contain unknown captions, so 1 is as good as 0. Status 2 would mean that
    // the options were refused.
    ASSERT_TRUE(run.exitStatus == 0 || run.exitStatus == 1) << run.exitStatus << run.err;
    EXPECT_EQ(run.err, "");
    const Lines out = splitLines(run.out);
    std::size_t separators = 0;
    for (const std::string& line : out) {
        // State and error lines are not empty, so under --steps an empty line can be nothing but a
        // separator, and there must be one for each input line.
        if (steps && line.empty()) {
            ++separators;
            continue;
        }
        // The message is cut to 200 characters because a line can be millions long.
        ASSERT_TRUE(isErrorLine(line) || isStateLine(line)) << line.substr(0, 200);
    }
    EXPECT_EQ(steps ? separators : out.size(), splitLines(input).size());
}

TEST(OrvikKeys, SurvivesRandomBytes) {
    // A fixed seed gives the same input on each run with the same library, so a failure can be
    // repeated.
    std::mt19937 random(20240601);
    // Draws ints and casts them later, because the standard does not define this distribution for
    // character types.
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
    // Both bounds are included, so the upper one is the last index and not the size.
    std::uniform_int_distribution<std::size_t> pick(0, captions.size() - 1);
    std::string input;
    for (int line = 0; line < 2000; ++line) {
        for (int key = 0; key < 40; ++key) {
            input += captions[pick(random)] + " ";
        }
        input += '\n';
    }
    const ToolRun run = runKeys(input);
    // Stricter than expectSurvives, which also takes 1: all the words are known captions, so any
    // other status means that one was refused.
    EXPECT_EQ(run.exitStatus, 0);
    expectSurvives(input);
    expectSurvives(input, true);
}

TEST(OrvikKeys, SurvivesHugeLines) {
    // Long lines of several kinds: digits, operations, repeated roots, one unknown caption of two
    // million letters, blanks alone, and zero bytes without a newline at the end.
    expectSurvives(repeat("9", 200'000) + " +/- + Sqr =\n" + repeat("1 +", 100'000) + "\n" +
                   repeat("Sqr", 100'000) + "\n" + std::string(2'000'000, 'x') + "\n" +
                   std::string(1'000'000, ' ') + "\n" + std::string(100'000, '\0'));
    // Far fewer digits with --steps, since the growing display is written again after each key:
    // 2,000 digits already add up to about two million characters, and 200,000 would make some
    // twenty thousand million.
    expectSurvives(repeat("9", 2'000) + " . 5 +/-\n", true);
}

} // namespace
} // namespace orvik::test
