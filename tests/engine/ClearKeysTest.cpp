// The clear keys C and CE.
#include "KeySequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvik::test {
namespace {

using M = Marker;

// Sequences that leave the engine in every kind of state, messages and the states beyond the
// double range included.
std::vector<std::string> manyStates() {
    // Each string is a key sequence to run before the clear key under test. Between them they stop
    // in the middle of an entry, after an operator, after a completed or repeated "=", on a
    // message, and with a root, a percentage or the memory in use. The longest double is about
    // 1.8E308, so 400 digits pass it at once, while 300 digits fit and pass it when "* ="
    // multiplies the number by itself. Both tests below run the whole list, so a sequence added
    // here is covered for C and for CE.
    return {"",
            "1 2 3",
            "1 . 5",
            "5 +",
            "5 + 3",
            "5 + 3 .",
            "2 + 3 =",
            "2 + 3 = =",
            "5 / 0 =",
            "5 / 0 = =",
            "4 +/- Sqr",
            "4 - 9 = Sqr",
            "CE",
            "CE 5",
            "200 + 10 %",
            "200 = 10 %",
            "5 %",
            "16 Sqr",
            "10 - 9 Sqr",
            "7 MS C MR",
            "4 MS 6 M+",
            "5 M+ 5 +/- M+",
            "1 . 5 + .",
            digits(400),
            digits(400) + " +/-",
            digits(300) + " * =",
            digits(300) + " * = - ="};
}

// C brings every field back to its load value except the memory and its indicator.
TEST(ClearKey, RestoresTheLoadStateButTheMemory) {
    for (const char* separator : {".", ","}) {
        for (const std::string& prefix : manyStates()) {
            // The prefix is cut to 60 characters because the sequences made with digits() run to
            // hundreds.
            SCOPED_TRACE("\"" + prefix.substr(0, 60) + "\" then C, separator " + separator);
            CalculatorState state = runKeys(prefix, separator);
            // A newly built state with the same separator serves as the load state, so its values
            // need not be listed here.
            CalculatorState expected(separator);
            // Both memory fields are taken before C is pressed; read afterwards, they would
            // compare C's outcome with itself. The case "5 MS C MR" below shows the use: the 5 is
            // recalled after the clear.
            expected.dblMemory = state.dblMemory;
            expected.indicator = state.indicator;
            pressKeys(state, "C");
            EXPECT_TRUE(sameState(state, expected));
        }
    }
}

// CE clears the entry and the operand, sets blnPending True and keeps the rest.
TEST(ClearEntryKey, ClearsTheEntryAndKeepsTheCalculation) {
    for (const char* separator : {".", ","}) {
        for (const std::string& prefix : manyStates()) {
            SCOPED_TRACE("\"" + prefix.substr(0, 60) + "\" then CE, separator " + separator);
            CalculatorState state = runKeys(prefix, separator);
            // The copy is made before CE, so what is not overwritten below must survive the key.
            // After "5 + 3" the result 5 and the pending "+" stay, which is why "5 + 3 CE 4 ="
            // gives 9.
            CalculatorState expected = state;
            expected.display = "0";
            // A later "=" repeats with this 0: "2 + 3 = CE =" computes 5 + 0 and shows 5.
            expected.dblOperand = 0;
            expected.blnNewNumber = true;
            // This holds even when nothing had been started, and it sets CE apart from C. In "CE 5
            // + 3 =" the "+" finds a calculation pending but no marker, so the 3 joins the 5 and
            // the display reads 53. With C pressed after the 5, blnPending is False again and "+ 3
            // =" gives 3.
            expected.blnPending = true;
            expected.blnEntering = false;
            expected.blnPoint = false;
            pressKeys(state, "CE");
            EXPECT_TRUE(sameState(state, expected));
        }
    }
}

// The table below gives fixed values for chosen sequences, where the two tests above compare whole
// states. Some rows go on calculating after the clear, since a field left wrong may show only in
// the next result. In "1 / 3 = * 3 =" the expected 0.999999999999999 is three times the fifteen
// digits displayed, not three times the exact third.
class ClearKeys : public ::testing::TestWithParam<KeyCase> {};
// The "." in a key sequence names the point key whatever the separator: ". 5" after a clear shows
// 0.5 or, with a comma as separator, 0,5.
TEST_P(ClearKeys, SetExactlyTheirFields) { checkCase(GetParam()); }

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, ClearKeys,
    ::testing::Values(
        KeyCase{.keys = "", .display = "0", .indicator = ""},
        KeyCase{.keys = "0 0 0 7", .display = "7"},
        KeyCase{.keys = "5 + 3 CE", .display = "0", .result = 5, .operand = 0, .op = M::Plus,
                .newNumber = true, .pending = true, .entering = false, .point = false},
        KeyCase{.keys = "5 + 3 CE 4 =", .display = "9"},
        KeyCase{.keys = "5 + 3 C", .display = "0", .result = 0, .operand = 0, .op = M::None,
                .prevOp = M::None, .newNumber = true, .pending = false, .entering = false,
                .point = false},
        KeyCase{.keys = "5 + 3 C 4 =", .display = "4"},
        KeyCase{.keys = "CE", .display = "0", .result = 0, .op = M::None, .newNumber = true,
                .pending = true},
        KeyCase{.keys = "CE 5 + 3 =", .display = "53"},
        KeyCase{.keys = "CE 5 MS + 3 =", .display = "8"},
        KeyCase{.keys = "CE 5 C + 3 =", .display = "3"},
        KeyCase{.keys = "2 + 3 = CE", .display = "0", .result = 5, .operand = 0, .op = M::Equals,
                .prevOp = M::Plus, .pending = true},
        KeyCase{.keys = "2 + 3 = CE =", .display = "5"},
        KeyCase{.keys = "1 / 3 = * 3 =", .display = "0.999999999999999"},
        KeyCase{.keys = "5 / 0 =", .display = "Cannot Devide By Zero", .result = 0, .operand = 0,
                .op = M::None, .prevOp = M::None, .newNumber = true, .pending = false},
        KeyCase{.keys = "5 / 0 = 7 + 2 =", .display = "9"},
        KeyCase{.keys = "5 / 0 = + 2 =", .display = "2"},
        KeyCase{.keys = "4 - 9 = Sqr", .display = "Result is undefined", .op = M::None,
                .prevOp = M::Minus},
        KeyCase{.keys = "5 MS C MR", .display = "5", .indicator = "M"},
        KeyCase{.keys = "5 / 0 = CE", .display = "0", .op = M::None, .pending = true},
        KeyCase{.keys = "5 / 0 = CE + 2 =", .display = "2"},
        KeyCase{.keys = "5 / 0 = C + 2 =", .display = "2"},
        KeyCase{.keys = "5 / 0 + = + C 7 + 1 =", .display = "8"},
        KeyCase{.keys = "7 + CE 3 +", .display = "10"},
        KeyCase{.keys = "1 . CE . 5", .display = "0.5"},
        KeyCase{.keys = "1 . C . 5", .display = "0.5"},
        KeyCase{.keys = "1 . CE . 5", .display = "0,5", .separator = ","},
        KeyCase{.keys = "1 . 5 + 2 C", .display = "0", .separator = ","}),
    KeyCaseName{});
// clang-format on

} // namespace
} // namespace orvik::test
