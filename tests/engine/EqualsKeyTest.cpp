// The equals key.
#include "KeySequence.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvik::test {
namespace {

using M = Marker;

// The suites below are divided by what is in force when the last "=" arrives: nothing, an
// operator, a root, a percentage, an earlier "=", or blnPending without a marker. A new case
// belongs in the table for that state, not for the keys it begins with: "5 / 0 = =" stands under
// NothingPending because the message has already reset the calculation. GoogleTest puts the
// table's name before the suite's, as in Repeat/EqualsKey, so one group can be run with a filter.
// The plain TEST at the end has no such prefix and does not use this fixture.
class EqualsKey : public ::testing::TestWithParam<KeyCase> {};
// The rows differ in where the right operand comes from. "2 + 3 =" takes 3 from the display and
// leaves it in dblOperand, so "2 + 3 = =" adds it again and gives 8, as does "2 + 3 = 4 =", where
// the typed 4 is not read. "200 + 10 % 5 =" likewise ignores the 5 and adds the stored 20. After a
// root it depends on the operator: "10 - 9 Sqr 5 =" subtracts the displayed 5 and gives 5, while
// "10 + 9 Sqr 5 =" gives 13, the sum with the root 3. Designated initializers must follow the
// order in which KeyCase declares its fields.
TEST_P(EqualsKey, LeavesTheDisplayAndFields) { checkCase(GetParam()); }

// With nothing pending, "=" shows the number in the display as the result, or 0 for a message.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    NothingPending, EqualsKey,
    ::testing::Values(
        // A message: dblResult 0, marker "", display "0".
        KeyCase{.keys = "5 / 0 = =", .display = "0", .result = 0, .operand = 0, .op = M::None,
                .prevOp = M::None, .newNumber = false, .pending = true, .entering = false,
                .point = false},
        KeyCase{.keys = "4 - 9 = Sqr =", .display = "0", .result = 0, .op = M::None,
                .prevOp = M::Minus, .newNumber = false, .pending = true},
        KeyCase{.keys = "4 +/- Sqr =", .display = "0", .result = 0, .op = M::None, .pending = true},
        KeyCase{.keys = "5 / 0 = =", .display = "0", .op = M::None, .separator = ","},
        // Otherwise: the display's number is the result, marker "=".
        KeyCase{.keys = "5 =", .display = "5", .result = 5, .operand = 0, .op = M::Equals,
                .prevOp = M::None, .newNumber = false, .pending = true, .entering = false,
                .point = false},
        KeyCase{.keys = "=", .display = "0", .result = 0, .op = M::Equals, .newNumber = false,
                .pending = true},
        KeyCase{.keys = "12 . =", .display = "12", .result = 12, .point = false},
        KeyCase{.keys = "0 . 5 0 =", .display = "0.5"},
        KeyCase{.keys = "5 + 3 C 4 =", .display = "4", .result = 4, .op = M::Equals},
        KeyCase{.keys = "12345678901234567890 =", .display = "1.23456789012346E+19"},
        // dblOperand and varPrevOperation are kept, and a further "=" repeats what they describe.
        KeyCase{.keys = "2 * 3 = +/- Sqr 4 =", .display = "4", .result = 4, .operand = 0,
                .op = M::Equals, .prevOp = M::Multiply},
        KeyCase{.keys = "2 * 3 = +/- Sqr 4 = =", .display = "0", .result = 0, .newNumber = true},
        KeyCase{.keys = "1 2 . =", .display = "12", .separator = ","},
        KeyCase{.keys = "1 . 5 =", .display = "1,5", .result = 1.5, .separator = ","}),
    KeyCaseName{});
// clang-format on

// With "+", "-", "*" or "/" pending, "=" completes it with the display as the right operand.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    ArithmeticPending, EqualsKey,
    ::testing::Values(
        KeyCase{.keys = "2 + 3 =", .display = "5", .result = 5, .operand = 3, .op = M::Equals,
                .prevOp = M::Plus, .newNumber = false, .pending = true, .entering = false,
                .point = false},
        KeyCase{.keys = "8 - 3 =", .display = "5", .result = 5, .operand = 3, .prevOp = M::Minus},
        KeyCase{.keys = "1 - 1 =", .display = "0", .result = 0, .newNumber = false},
        KeyCase{
            .keys = "7 * =", .display = "49", .result = 49, .operand = 7, .prevOp = M::Multiply},
        KeyCase{.keys = "5 * 0 =", .display = "0", .result = 0, .newNumber = false},
        KeyCase{.keys = "6 / 3 =", .display = "2", .result = 2, .operand = 3, .op = M::Equals,
                .prevOp = M::Divide, .newNumber = false},
        KeyCase{.keys = "1 / 3 =", .display = "0.333333333333333", .result = 1.0 / 3},
        KeyCase{.keys = "0 / 5 =", .display = "0", .result = 0, .newNumber = false},
        KeyCase{.keys = "2 + 3 * 4 =", .display = "20"},
        KeyCase{.keys = "1 / 4 + . =", .display = "0.5", .operand = 0.25},
        KeyCase{.keys = "5 + 3 CE 4 =", .display = "9"},
        KeyCase{.keys = "1 . 5 + 1 =", .display = "2,5", .separator = ","},
        KeyCase{.keys = "7 / 2 =", .display = "3,5", .separator = ","}),
    KeyCaseName{});
// clang-format on

// With "/" pending and a display that reads 0, "=" shows "Cannot Devide By Zero" and resets the
// calculation.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    DivideByZero, EqualsKey,
    ::testing::Values(
        KeyCase{.keys = "5 / 0 =", .display = "Cannot Devide By Zero", .result = 0, .operand = 0,
                .op = M::None, .prevOp = M::None, .newNumber = true, .pending = false,
                .entering = false, .point = false},
        KeyCase{.keys = "8 / 0 . 0 =", .display = "Cannot Devide By Zero"},
        KeyCase{.keys = "2 + 3 = 8 / 0 =", .display = "Cannot Devide By Zero", .prevOp = M::None},
        KeyCase{.keys = "5 / 0 = 7 + 2 =", .display = "9"},
        KeyCase{.keys = "5 / 0 = C 7 + 1 =", .display = "8"},
        KeyCase{.keys = "5 / 0 =", .display = "Cannot Devide By Zero", .separator = ","}),
    KeyCaseName{});
// clang-format on

// With "Sqr" in force, "=" reads the display; only a subtraction before the root is still done.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    SqrPending, EqualsKey,
    ::testing::Values(
        KeyCase{.keys = "10 - 9 Sqr =", .display = "7", .result = 7, .operand = 3, .op = M::Equals,
                .prevOp = M::Sqr, .newNumber = false, .pending = true, .entering = false},
        KeyCase{.keys = "10 - 9 Sqr 5 =", .display = "5", .result = 5, .operand = 5},
        KeyCase{.keys = "9 - 16 Sqr =", .display = "5"},
        KeyCase{.keys = "5 - 0 Sqr =", .display = "5"},
        KeyCase{.keys = "10 - 2 = 9 Sqr =", .display = "0", .result = 0, .operand = 3},
        KeyCase{.keys = "10 + 9 Sqr =", .display = "13", .result = 13, .operand = 3,
                .op = M::Equals, .prevOp = M::Sqr},
        KeyCase{.keys = "10 + 9 Sqr 5 =", .display = "13", .operand = 5},
        KeyCase{.keys = "8 / 4 Sqr =", .display = "4"},
        KeyCase{.keys = "8 * 4 Sqr =", .display = "16"},
        KeyCase{.keys = "16 Sqr =", .display = "4", .result = 4, .operand = 4, .op = M::Equals,
                .prevOp = M::Sqr},
        KeyCase{.keys = "4 Sqr =", .display = "2", .prevOp = M::Sqr},
        KeyCase{.keys = "16 Sqr Sqr =", .display = "2", .operand = 2},
        KeyCase{.keys = "10 - 2 = 3 * 4 Sqr =", .display = "6", .result = 6},
        KeyCase{.keys = "2 - 9 Sqr =", .display = "-1", .result = -1, .prevOp = M::Sqr},
        KeyCase{.keys = "2 Sqr =", .display = "1,4142135623731", .separator = ","}),
    KeyCaseName{});
// clang-format on

// With a percentage in force, "=" applies the operation before it to the percentage in dblOperand.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    PercentPending, EqualsKey,
    ::testing::Values(
        KeyCase{.keys = "200 + 10 % =", .display = "220", .result = 220, .operand = 20,
                .op = M::Equals, .prevOp = M::Plus, .newNumber = false, .pending = true,
                .entering = false, .point = false},
        KeyCase{.keys = "0 + 5 % =", .display = "0", .result = 0, .newNumber = true},
        KeyCase{.keys = "200 - 10 % =", .display = "180", .prevOp = M::Minus},
        KeyCase{.keys = "3 - 3 % =", .display = "2.91", .result = 2.91, .operand = 0.09},
        KeyCase{.keys = "10 - 100 % =", .display = "0", .result = 0, .newNumber = true},
        KeyCase{.keys = "50 * 10 % =", .display = "250", .prevOp = M::Multiply},
        KeyCase{.keys = "0 * 5 % =", .display = "0", .result = 0, .newNumber = true},
        KeyCase{.keys = "200 / 10 % =", .display = "10", .result = 10, .operand = 20,
                .op = M::Equals, .prevOp = M::Divide, .newNumber = false},
        KeyCase{.keys = "200 / 10 +/- % =", .display = "-10"},
        KeyCase{.keys = "200 + 10 % 5 =", .display = "220", .operand = 20},
        KeyCase{.keys = "200 + 10 % 5 . 5 =", .display = "220"},
        KeyCase{.keys = "9 + 16 % Sqr =", .display = "10.2", .result = 10.2, .operand = 1.2},
        // A percentage of 0 after "/" is a zero divisor.
        KeyCase{.keys = "0 / 5 % =", .display = "Cannot Devide By Zero", .result = 0, .operand = 0,
                .op = M::None, .prevOp = M::None, .newNumber = true, .pending = false,
                .entering = false},
        // Any other varPrevOperation: nothing happens.
        KeyCase{.keys = "2 + 3 = 10 % =", .display = "0.5", .result = 0.5, .operand = 0.5,
                .op = M::Percent, .prevOp = M::Equals, .pending = true},
        KeyCase{.keys = "16 Sqr % =", .display = "2", .result = 2, .op = M::Percent},
        KeyCase{.keys = "16 Sqr = 16 Sqr % =", .display = "2", .result = 2, .op = M::Percent,
                .prevOp = M::Sqr, .pending = true},
        KeyCase{.keys = "200 + 10 % =", .display = "220", .separator = ","},
        KeyCase{.keys = "3 - 3 % =", .display = "2,91", .separator = ","}),
    KeyCaseName{});
// clang-format on

// With "=" in force, "=" repeats the last operation and never reads the display.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Repeat, EqualsKey,
    ::testing::Values(
        KeyCase{.keys = "2 + 3 = =", .display = "8", .result = 8, .operand = 3, .op = M::Equals,
                .prevOp = M::Plus, .newNumber = false, .pending = true, .entering = false},
        KeyCase{.keys = "4 +/- + 2 = =", .display = "0", .result = 0, .newNumber = true},
        KeyCase{.keys = "7 + = =", .display = "21"}, KeyCase{.keys = "2 + 3 = 4 =", .display = "8"},
        KeyCase{.keys = "2 + 3 = +/- =", .display = "8"},
        KeyCase{.keys = "2 + 3 = CE =", .display = "5", .result = 5, .operand = 0},
        KeyCase{.keys = "1 - 1 = =", .display = "-1", .result = -1, .newNumber = false},
        KeyCase{.keys = "2 - 1 = =", .display = "0", .result = 0, .newNumber = true},
        KeyCase{.keys = "7 * = =", .display = "343"},
        KeyCase{.keys = "5 * 0 = =", .display = "0", .result = 0, .newNumber = true},
        KeyCase{.keys = "6 / 3 = =", .display = "0.666666666666667", .result = 2.0 / 3,
                .newNumber = false},
        KeyCase{.keys = "1 / 3 = =", .display = "0.111111111111111", .result = 1.0 / 9},
        KeyCase{.keys = "0 / 5 = =", .display = "0", .result = 0, .newNumber = false},
        KeyCase{.keys = "200 + 10 % = =", .display = "240", .operand = 20},
        KeyCase{.keys = "200 / 10 % = =", .display = "0.5"},
        // A repeated division by a dblOperand of 0.
        KeyCase{.keys = "10 / 2 = CE =", .display = "Cannot Devide By Zero", .result = 0,
                .operand = 0, .op = M::None, .prevOp = M::None, .newNumber = true, .pending = false,
                .entering = false},
        // A repeated root.
        KeyCase{.keys = "16 Sqr = =", .display = "2", .result = 2, .op = M::Equals,
                .prevOp = M::Sqr, .newNumber = false},
        KeyCase{.keys = "16 Sqr = = =", .display = "1.4142135623731", .result = std::sqrt(2.0)},
        KeyCase{.keys = "0 Sqr = =", .display = "0", .result = 0, .newNumber = true},
        KeyCase{.keys = "2 - 9 Sqr = =", .display = "Result is undefined", .result = 0,
                .operand = 0, .op = M::None, .prevOp = M::Sqr, .newNumber = true, .pending = false,
                .entering = false},
        KeyCase{.keys = "2 - 9 Sqr = = 5 =", .display = "5", .result = 5, .op = M::Equals,
                .prevOp = M::Sqr},
        // Any other varPrevOperation: nothing happens.
        KeyCase{.keys = "5 = =", .display = "5", .result = 5, .op = M::Equals, .prevOp = M::None},
        KeyCase{.keys = "2 + 3 = 10 +/- % Sqr 7 = =", .display = "7", .result = 7, .op = M::Equals,
                .prevOp = M::Equals},
        KeyCase{.keys = "6 / 3 = =", .display = "0,666666666666667", .separator = ","}),
    KeyCaseName{});
// clang-format on

// With blnPending set and no marker, "=" changes nothing.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    NoMarker, EqualsKey,
    ::testing::Values(
        KeyCase{.keys = "CE =", .display = "0", .op = M::None, .pending = true},
        KeyCase{.keys = "5 / 0 = = =", .display = "0", .op = M::None, .pending = true},
        KeyCase{.keys = "5 / 0 = = + =", .display = "0", .op = M::None, .pending = true},
        KeyCase{.keys = "7 MS C MR 3 =", .display = "3", .result = 7, .op = M::None}),
    KeyCaseName{});
// clang-format on

TEST(EqualsKey, ChangesNothingButThePointWithNothingToComplete) {
    // The prefixes reach the states in which "=" finds nothing to do. Those with CE, MR or a
    // division by zero leave blnPending set with no marker. The four with "%" last, or "%" and a
    // point, have a percentage in force with no arithmetic operation before it. In the last two
    // "=" is already in force, but varPrevOperation is empty after "5 =" and is "=" itself after
    // the longer sequence, so there is no operation to repeat. Three prefixes end in a point,
    // which gives "=" a point to clear; the others have none just typed.
    for (const char* prefix :
         {"CE", "CE 1 .", "5 / 0 = =", "5 / 0 = = 4 .", "MR", "2 + 3 = 10 %", "2 + 3 = 10 % .",
          "16 Sqr %", "16 Sqr = 16 Sqr %", "5 =", "2 + 3 = 10 +/- % Sqr 7 ="}) {
        // The prefix is passed apart from the key under test, and no expected values are given:
        // the state reached by the prefix is the measure. A new prefix can therefore be added
        // without working out its fields, provided that "=" completes and repeats nothing after
        // it. "5 + 3" would not qualify, as "=" turns it into 8.
        expectOnlyPointCleared(prefix, "=");
    }
}

} // namespace
} // namespace orvik::test
