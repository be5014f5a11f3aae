// The square-root key.
#include "KeySequence.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvik::test {
namespace {

using M = Marker;

// Presses calculator key sequences that contain "Sqr" and holds the display and the internal
// fields reached against expected values. The KeyCase rows are grouped by the operation in force
// when the key is pressed, because that decides which number is rooted and whether the root goes
// into the running result at once or waits for "=". Each group feeds the same parameterized body,
// so the fixture needs no members of its own. Sequences after which the key may alter no more than
// the point go through a plain TEST at the end, which shares the suite name but does not use this
// fixture.
class SquareRootKey : public ::testing::TestWithParam<KeyCase> {};
// The body runs once per row, so a new case needs only a KeyCase in the right group. The display
// and .result can differ: "9 + 16 Sqr" shows 4 while the running result is already 9 + 4 = 13, so
// a following "=" shows 13, not 17. "9 - 16 Sqr" also shows 4 but keeps 9, and "=" then gives 5.
// Under a percentage, 16 percent of 9 is 1.44, its root 1.2 is shown, 9 is kept and "=" gives
// 10.2. Designated initializers must follow the order in which KeyCase declares its fields, or the
// row does not compile.
TEST_P(SquareRootKey, LeavesTheDisplayAndFields) { checkCase(GetParam()); }

// With a percentage in force, the key roots the percentage in dblOperand and does not read the
// display.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    PercentPending, SquareRootKey,
    ::testing::Values(
        KeyCase{.keys = "9 + 16 % Sqr", .display = "1.2", .result = 9, .operand = 1.2,
                .op = M::Percent, .prevOp = M::Plus, .newNumber = false, .pending = true,
                .entering = false, .point = false},
        KeyCase{.keys = "9 + 16 % 25 Sqr", .display = "1.2", .operand = 1.2, .entering = false},
        KeyCase{.keys = "9 + 16 % Sqr =", .display = "10.2"},
        KeyCase{.keys = "0 + 5 % Sqr", .display = "0", .result = 0, .operand = 0, .op = M::Percent,
                .newNumber = true, .pending = true},
        KeyCase{.keys = "200 / 10 % Sqr", .display = "4.47213595499958", .result = 200,
                .prevOp = M::Divide},
        KeyCase{.keys = "2 + 3 = 10 % Sqr", .display = "0.707106781186548", .result = 0.5,
                .prevOp = M::Equals},
        KeyCase{.keys = "9 + 16 % Sqr Sqr", .display = "1.09544511501033", .op = M::Percent},
        KeyCase{.keys = "9 + 16 +/- % Sqr", .display = "Result is undefined", .result = 0,
                .operand = 0, .op = M::None, .prevOp = M::Plus, .newNumber = true, .pending = false,
                .entering = false},
        KeyCase{.keys = "9 + 16 % Sqr", .display = "1,2", .separator = ","}),
    KeyCaseName{});
// clang-format on

// With "Sqr" or "=" in force, the root of the display becomes the running result.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    SqrOrEqualsPending, SquareRootKey,
    ::testing::Values(
        KeyCase{.keys = "16 Sqr Sqr", .display = "2", .result = 2, .operand = 4, .op = M::Sqr,
                .prevOp = M::None, .newNumber = false, .pending = true, .entering = false},
        KeyCase{.keys = "0 Sqr Sqr", .display = "0", .result = 0, .operand = 0, .newNumber = true},
        KeyCase{.keys = "16 Sqr 81 Sqr", .display = "9", .result = 9, .operand = 81},
        KeyCase{.keys = "2 + 3 = Sqr", .display = "2.23606797749979", .result = std::sqrt(5.0),
                .operand = 5, .op = M::Sqr, .prevOp = M::Plus, .newNumber = false},
        KeyCase{.keys = "2 - 2 = Sqr", .display = "0", .result = 0, .newNumber = true},
        KeyCase{.keys = "10 - 2 = 9 Sqr", .display = "3", .result = 3, .operand = 9,
                .prevOp = M::Minus},
        KeyCase{.keys = "16 Sqr +/- Sqr", .display = "Result is undefined", .result = 0,
                .operand = 0, .op = M::None, .prevOp = M::None, .pending = false},
        KeyCase{.keys = "2 * 3 = +/- Sqr", .display = "Result is undefined", .operand = 0,
                .op = M::None, .prevOp = M::Multiply, .newNumber = true, .pending = false},
        KeyCase{.keys = "2 + 3 = Sqr", .display = "2,23606797749979", .separator = ","}),
    KeyCaseName{});
// clang-format on

// With "+" pending, the root is added to the running result at once.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    PlusPending, SquareRootKey,
    ::testing::Values(
        KeyCase{.keys = "9 + 16 Sqr", .display = "4", .result = 13, .operand = 4, .op = M::Sqr,
                .prevOp = M::Plus, .newNumber = false, .pending = true, .entering = false,
                .point = false},
        KeyCase{.keys = "9 + 16 Sqr =", .display = "13"},
        KeyCase{.keys = "9 + Sqr", .display = "3", .result = 12, .operand = 3},
        KeyCase{.keys = "9 + 4 +/- Sqr", .display = "Result is undefined", .result = 0,
                .operand = 0, .op = M::None, .prevOp = M::None, .pending = false},
        // The display reads 0: the running result is shown and nothing else changes.
        KeyCase{.keys = "5 + 0 Sqr", .display = "5", .result = 5, .operand = 0, .op = M::Plus,
                .prevOp = M::None, .newNumber = false, .pending = true, .entering = false},
        KeyCase{.keys = "5 + 0 Sqr =", .display = "10"},
        KeyCase{.keys = "5 + 0 . 0 Sqr", .display = "5", .operand = 0, .op = M::Plus,
                .newNumber = false, .entering = true, .point = false},
        KeyCase{.keys = "5 + 0 . 0 Sqr 7", .display = "57"},
        KeyCase{.keys = "2 - 2 = + Sqr", .display = "0", .op = M::Plus, .newNumber = true},
        KeyCase{.keys = "1 . 5 + 0 Sqr", .display = "1,5", .op = M::Plus, .separator = ","}),
    KeyCaseName{});
// clang-format on

// With "-" pending, the root is shown and the subtraction is left to "=".
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    MinusPending, SquareRootKey,
    ::testing::Values(
        KeyCase{.keys = "9 - 16 Sqr", .display = "4", .result = 9, .operand = 4, .op = M::Sqr,
                .prevOp = M::Minus, .newNumber = false, .pending = true, .entering = false},
        KeyCase{.keys = "9 - 16 Sqr =", .display = "5"},
        KeyCase{.keys = "5 - 0 Sqr", .display = "0", .result = 5, .operand = 0, .op = M::Sqr,
                .prevOp = M::Minus},
        KeyCase{.keys = "5 - 0 Sqr =", .display = "5"},
        KeyCase{.keys = "2 + 3 = 9 - 4 +/- Sqr", .display = "Result is undefined", .result = 0,
                .operand = 0, .op = M::None, .prevOp = M::Plus, .pending = false}),
    KeyCaseName{});
// clang-format on

// With "*" pending, the running result is multiplied by the root at once.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    TimesPending, SquareRootKey,
    ::testing::Values(
        KeyCase{.keys = "8 * 4 Sqr", .display = "2", .result = 16, .operand = 2, .op = M::Sqr,
                .prevOp = M::Multiply, .newNumber = false, .pending = true, .entering = false},
        KeyCase{.keys = "8 * 4 Sqr =", .display = "16"},
        KeyCase{
            .keys = "8 * 0 Sqr", .display = "0", .result = 0, .operand = 0, .prevOp = M::Multiply},
        KeyCase{.keys = "10 - 2 = 3 * 4 Sqr", .display = "2", .result = 6, .prevOp = M::Multiply},
        KeyCase{.keys = "10 - 2 = 3 * 4 Sqr =", .display = "6"},
        KeyCase{.keys = "8 * 4 +/- Sqr", .display = "Result is undefined", .op = M::None,
                .pending = false}),
    KeyCaseName{});
// clang-format on

// With "/" pending, the running result is divided by the root at once; a display that reads 0 is a
// division by zero.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    DividePending, SquareRootKey,
    ::testing::Values(
        KeyCase{.keys = "8 / 4 Sqr", .display = "2", .result = 4, .operand = 2, .op = M::Sqr,
                .prevOp = M::Divide, .newNumber = false, .pending = true, .entering = false},
        KeyCase{.keys = "8 / 4 Sqr =", .display = "4"},
        KeyCase{.keys = "8 / 0 Sqr", .display = "Cannot Devide By Zero", .result = 0, .operand = 0,
                .op = M::None, .prevOp = M::None, .newNumber = true, .pending = false,
                .entering = false},
        KeyCase{.keys = "2 + 3 = 8 / 0 Sqr", .display = "Cannot Devide By Zero", .prevOp = M::None},
        KeyCase{.keys = "8 / 0 +/- Sqr", .display = "Cannot Devide By Zero"},
        KeyCase{.keys = "8 / 4 +/- Sqr", .display = "Result is undefined", .result = 0,
                .operand = 0, .op = M::None, .prevOp = M::None, .pending = false},
        KeyCase{
            .keys = "2 + 3 = 8 / 4 +/- Sqr", .display = "Result is undefined", .prevOp = M::Plus}),
    KeyCaseName{});
// clang-format on

// With nothing pending, the root of the display becomes the running result.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    NothingPending, SquareRootKey,
    ::testing::Values(
        KeyCase{.keys = "16 Sqr", .display = "4", .result = 4, .operand = 0, .op = M::Sqr,
                .prevOp = M::None, .newNumber = false, .pending = true, .entering = false,
                .point = false},
        KeyCase{.keys = "2 Sqr", .display = "1.4142135623731", .result = std::sqrt(2.0)},
        KeyCase{.keys = "0 Sqr", .display = "0", .result = 0, .op = M::Sqr, .newNumber = false,
                .pending = true},
        KeyCase{.keys = "Sqr", .display = "0", .result = 0, .newNumber = false},
        KeyCase{.keys = "2 . 2 5 Sqr", .display = "1.5", .result = 1.5, .point = false},
        KeyCase{.keys = "4 - 9 = Sqr 16 Sqr", .display = "4", .result = 4, .op = M::Sqr,
                .prevOp = M::Minus},
        KeyCase{.keys = "2 . 2 5 Sqr", .display = "1,5", .separator = ","},
        // A negative display: the undefined-result reset, which here leaves "Sqr" in force.
        KeyCase{.keys = "4 +/- Sqr", .display = "Result is undefined", .result = 0, .operand = 0,
                .op = M::Sqr, .prevOp = M::None, .newNumber = true, .pending = false,
                .entering = false, .point = false},
        KeyCase{.keys = "4 - 9 = Sqr 4 +/- Sqr", .display = "Result is undefined", .op = M::Sqr,
                .prevOp = M::Minus, .pending = false},
        // A message: "0" is shown with "Sqr" in force.
        KeyCase{.keys = "4 +/- Sqr Sqr", .display = "0", .result = 0, .op = M::Sqr,
                .newNumber = false, .pending = true, .entering = false},
        KeyCase{.keys = "5 / 0 = Sqr", .display = "0", .result = 0, .op = M::Sqr, .prevOp = M::None,
                .newNumber = false, .pending = true},
        KeyCase{.keys = "4 - 9 = Sqr", .display = "Result is undefined", .op = M::None,
                .prevOp = M::Minus, .pending = false},
        KeyCase{.keys = "4 - 9 = Sqr Sqr", .display = "0", .result = 0, .op = M::Sqr,
                .prevOp = M::Minus, .pending = true}),
    KeyCaseName{});
// clang-format on

TEST(SquareRootKey, ChangesNothingButThePointWithoutAMarkerToActOn) {
    // These prefixes lead to states in which "Sqr" has nothing to act on, and close neighbours in
    // the groups above behave differently. A bare "Sqr" with no keys before it counts as nothing
    // pending and goes through, while the same key after "CE" belongs here. Likewise "5 / 0 = Sqr"
    // shows 0 with "Sqr" in force, but one more "=" before the key moves the sequence into this
    // list. The "CE" prefixes grow in steps, with no digit, then a digit, then a digit and a
    // point, so the key is tried both with and without a point just typed.
    for (const char* prefix : {"CE", "CE 2", "CE 2 .", "5 / 0 = =", "MR", "7 MS C MR 3 ."}) {
        // Prefix and key are passed separately, so the expectation is about what "Sqr" changes
        // relative to the state the prefix leaves, and no display or operand has to be spelled out
        // as in a KeyCase row. The point is the one exception because the key drops it in the
        // ordinary case too: "2 . 2 5 Sqr" expects .point = false even though the root shown is
        // 1.5. The six prefixes run inside a single test and share its name, whereas each KeyCase
        // row is a test of its own.
        expectOnlyPointCleared(prefix, "Sqr");
    }
}

} // namespace
} // namespace orvik::test
