// The binary operator keys "+", "-", "*" and "/".
#include "KeySequence.h"

#include <gtest/gtest.h>

namespace orvik::test {
namespace {

using M = Marker;

class OperatorKeys : public ::testing::TestWithParam<KeyCase> {};
TEST_P(OperatorKeys, LeaveTheDisplayAndFields) { checkCase(GetParam()); }

// With nothing pending and a message in the display, the key starts from 0: it shows "0" and makes
// its own operation pending.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    NothingPendingMessage, OperatorKeys,
    ::testing::Values(
        KeyCase{.keys = "5 / 0 = +", .display = "0", .result = 0, .operand = 0, .op = M::Plus,
                .prevOp = M::None, .newNumber = false, .pending = true, .entering = false,
                .point = false},
        KeyCase{.keys = "8 / 0 + +", .display = "0", .result = 0, .op = M::Plus, .pending = true},
        KeyCase{.keys = "4 +/- Sqr -", .display = "0", .result = 0, .op = M::Minus,
                .newNumber = false, .pending = true, .entering = false},
        KeyCase{.keys = "4 - 9 = Sqr *", .display = "0", .result = 0, .op = M::Multiply,
                .prevOp = M::Minus, .pending = true},
        KeyCase{.keys = "5 / 0 = /", .display = "0", .result = 0, .op = M::Divide, .pending = true},
        KeyCase{.keys = "5 / 0 = + 2 =", .display = "2"},
        KeyCase{.keys = "5 / 0 = . +", .display = "0", .op = M::Plus, .point = false},
        KeyCase{.keys = "5 / 0 = +", .display = "0", .op = M::Plus, .separator = ","}),
    KeyCaseName{});
// clang-format on

// With nothing pending, the number in the display starts a new calculation.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    NothingPending, OperatorKeys,
    ::testing::Values(
        KeyCase{.keys = "1 2 +", .display = "12", .result = 12, .operand = 0, .op = M::Plus,
                .prevOp = M::None, .newNumber = false, .pending = true, .entering = false,
                .point = false},
        KeyCase{.keys = "6 -", .display = "6", .result = 6, .op = M::Minus},
        KeyCase{.keys = "6 *", .display = "6", .result = 6, .op = M::Multiply},
        KeyCase{.keys = "6 /", .display = "6", .result = 6, .op = M::Divide},
        KeyCase{.keys = "+", .display = "0", .result = 0, .op = M::Plus, .newNumber = false,
                .pending = true},
        KeyCase{.keys = "12 . +", .display = "12", .result = 12, .point = false},
        KeyCase{.keys = "0 . 5 0 +", .display = "0.5", .result = 0.5},
        KeyCase{.keys = "5 +/- +", .display = "-5", .result = -5},
        KeyCase{.keys = "12345678901234567890 +", .display = "1.23456789012346E+19",
                .result = 12345678901234567890.0},
        KeyCase{.keys = "5 + 3 C 4 +", .display = "4", .result = 4, .op = M::Plus},
        KeyCase{.keys = "4 - 9 = Sqr 2 +", .display = "2", .result = 2, .operand = 0, .op = M::Plus,
                .prevOp = M::Minus},
        KeyCase{.keys = "1 . 5 +", .display = "1,5", .result = 1.5, .separator = ","},
        KeyCase{.keys = "12 . +", .display = "12", .result = 12, .separator = ","},
        KeyCase{.keys = "0 . 5 0 +", .display = "0,5", .separator = ","}),
    KeyCaseName{});
// clang-format on

// With "=" in force, the number in the display becomes the new running result.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    EqualsPending, OperatorKeys,
    ::testing::Values(
        KeyCase{.keys = "2 + 3 = +", .display = "5", .result = 5, .operand = 5, .op = M::Plus,
                .prevOp = M::Plus, .newNumber = false, .pending = true, .entering = false},
        KeyCase{.keys = "2 + 3 = 4 +", .display = "4", .result = 4, .operand = 4, .op = M::Plus},
        KeyCase{.keys = "2 + 3 = *", .display = "5", .op = M::Multiply, .prevOp = M::Plus},
        KeyCase{.keys = "2 - 2 = +", .display = "0", .result = 0, .operand = 0, .op = M::Plus,
                .newNumber = true, .pending = true},
        KeyCase{.keys = "2 - 1 = +", .display = "1", .result = 1, .newNumber = false},
        KeyCase{
            .keys = "2 + 3 = +/- -", .display = "-5", .result = -5, .operand = -5, .op = M::Minus},
        KeyCase{.keys = "1 / 3 = *", .display = "0.333333333333333", .result = 0.333333333333333,
                .operand = 0.333333333333333},
        KeyCase{.keys = "1 / 3 = * 3 =", .display = "0.999999999999999"},
        KeyCase{.keys = "2 + 3 = 4 + =", .display = "8"},
        KeyCase{.keys = "5 = +", .display = "5", .result = 5, .operand = 5, .op = M::Plus},
        KeyCase{.keys = "1 . 5 = 2 . 5 +", .display = "2,5", .result = 2.5, .separator = ","}),
    KeyCaseName{});
// clang-format on

// With "+", "-", "*" or "/" pending, the key completes that operation and makes its own pending.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    ArithmeticPending, OperatorKeys,
    ::testing::Values(
        KeyCase{.keys = "5 + 3 +", .display = "8", .result = 8, .operand = 3, .op = M::Plus,
                .prevOp = M::None, .newNumber = false, .pending = true, .entering = false},
        KeyCase{.keys = "5 + +", .display = "10", .result = 10, .operand = 5},
        KeyCase{.keys = "8 - 3 +", .display = "5", .result = 5, .operand = 3, .op = M::Plus},
        KeyCase{.keys = "3 - 8 *", .display = "-5", .result = -5, .op = M::Multiply},
        KeyCase{.keys = "5 * -", .display = "25", .result = 25, .operand = 5, .op = M::Minus},
        KeyCase{.keys = "4 * 3 /", .display = "12", .result = 12, .operand = 3, .op = M::Divide},
        KeyCase{.keys = "8 / 2 *", .display = "4", .result = 4, .operand = 2, .op = M::Multiply},
        KeyCase{.keys = "1 / 4 -", .display = "0.25", .result = 0.25, .op = M::Minus},
        KeyCase{.keys = "0 / 5 +", .display = "0", .result = 0, .newNumber = false},
        KeyCase{.keys = "2 - 2 +", .display = "0", .result = 0, .newNumber = false},
        KeyCase{.keys = "2 +", .display = "2"},
        KeyCase{.keys = "2 + 3 *", .display = "5", .result = 5, .op = M::Multiply},
        KeyCase{.keys = "2 + 3 * 4 =", .display = "20"},
        KeyCase{.keys = "1 / 3 *", .display = "0.333333333333333", .result = 1.0 / 3},
        KeyCase{.keys = "1 / 3 * 3 =", .display = "1", .result = 1},
        KeyCase{.keys = "12 . 5 +", .display = "12.5", .point = false},
        KeyCase{.keys = "12 . 5 + 1 =", .display = "13.5"},
        KeyCase{.keys = "1 / 4 + . +", .display = "0.5", .result = 0.5, .operand = 0.25},
        KeyCase{.keys = "1 . 5 + . +", .display = "3", .result = 3, .operand = 1.5},
        KeyCase{.keys = "7 + CE 3 +", .display = "10", .result = 10, .operand = 3},
        KeyCase{.keys = "5 + 2 . 5 -", .display = "7,5", .result = 7.5, .operand = 2.5,
                .separator = ","},
        KeyCase{.keys = "1 / 4 + . +", .display = "0,5", .result = 0.5, .separator = ","}),
    KeyCaseName{});
// clang-format on

// With "/" pending and a display that reads 0, the division by zero resets the calculation and the
// key's own operation is dropped.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    DivideByZero, OperatorKeys,
    ::testing::Values(
        KeyCase{.keys = "8 / 0 +", .display = "Cannot Devide By Zero", .result = 0, .operand = 0,
                .op = M::None, .prevOp = M::None, .newNumber = true, .pending = false,
                .entering = false, .point = false},
        KeyCase{.keys = "8 / 0 -", .display = "Cannot Devide By Zero", .op = M::None},
        KeyCase{.keys = "8 / 0 *", .display = "Cannot Devide By Zero", .op = M::None},
        KeyCase{.keys = "8 / 0 /", .display = "Cannot Devide By Zero", .op = M::None},
        KeyCase{.keys = "8 / /", .display = "1", .result = 1},
        KeyCase{.keys = "8 / 0 . 0 +", .display = "Cannot Devide By Zero", .point = false},
        KeyCase{.keys = "8 / 0 . +", .display = "Cannot Devide By Zero"},
        KeyCase{.keys = "8 / 0 +/- +", .display = "Cannot Devide By Zero"},
        KeyCase{.keys = "2 + 3 = 8 / 0 +", .display = "Cannot Devide By Zero", .prevOp = M::None},
        KeyCase{.keys = "8 / 0 + 7 + 2 =", .display = "9"},
        KeyCase{.keys = "8 / 0 . 0 +", .display = "Cannot Devide By Zero", .separator = ","}),
    KeyCaseName{});
// clang-format on

// With "Sqr" in force, the display is read as the operand and the running result stays.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    SqrPending, OperatorKeys,
    ::testing::Values(
        KeyCase{.keys = "16 Sqr +", .display = "4", .result = 4, .operand = 4, .op = M::Plus,
                .newNumber = false, .pending = true, .entering = false},
        KeyCase{.keys = "16 Sqr + 1 =", .display = "5"},
        KeyCase{.keys = "10 + 9 Sqr +", .display = "13", .result = 13, .operand = 3, .op = M::Plus,
                .prevOp = M::Plus},
        KeyCase{.keys = "10 - 9 Sqr +", .display = "10", .result = 10, .operand = 3, .op = M::Plus,
                .prevOp = M::Minus},
        KeyCase{.keys = "10 - 9 Sqr 5 *", .display = "10", .result = 10, .operand = 5,
                .op = M::Multiply},
        KeyCase{.keys = "10 * 9 Sqr -", .display = "30", .result = 30, .op = M::Minus},
        KeyCase{.keys = "2 Sqr /", .display = "1.4142135623731", .result = 1.4142135623730951}),
    KeyCaseName{});
// clang-format on

// With a percentage in force, or with blnPending set and no marker (after CE with nothing pending,
// or "=" on a message), the keys change nothing: "=" completes the percentage, and only C (or a
// store) ends the state without a marker.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    NothingHappens, OperatorKeys,
    ::testing::Values(
        KeyCase{.keys = "200 + 10 % +", .display = "20", .result = 200, .operand = 20,
                .op = M::Percent, .prevOp = M::Plus, .pending = true},
        KeyCase{.keys = "200 + 10 % + =", .display = "220"},
        KeyCase{.keys = "CE 5 + 3 =", .display = "53"},
        KeyCase{.keys = "5 CE 3 + 4", .display = "34"},
        KeyCase{.keys = "5 / 0 + = +", .display = "0", .result = 0, .op = M::None, .pending = true},
        KeyCase{.keys = "5 / 0 + = + 7 +", .display = "7", .op = M::None, .pending = true},
        KeyCase{.keys = "5 / 0 + = + 7 + C 7 + 1 =", .display = "8"},
        KeyCase{.keys = "5 / 0 = +", .display = "0", .op = M::Plus, .pending = true},
        KeyCase{.keys = "7 MS C MR + 3 =", .display = "3"}),
    KeyCaseName{});
// clang-format on

// Every key of the family marks its own operation and otherwise behaves alike.
TEST(OperatorKeys, EachKeyMakesItsOwnMarkerPending) {
    const std::pair<const char*, Marker> keys[] = {
        {"+", Marker::Plus}, {"-", Marker::Minus}, {"*", Marker::Multiply}, {"/", Marker::Divide}};
    for (const auto& [pending, pendingMarker] : keys) {
        for (const auto& [key, marker] : keys) {
            SCOPED_TRACE(std::string("6 ") + pending + " 2 " + key);
            const CalculatorState state = runKeys(std::string("6 ") + pending + " 2 " + key);
            EXPECT_EQ(state.varOperation, marker);
            const double expected = pendingMarker == Marker::Plus       ? 8
                                    : pendingMarker == Marker::Minus    ? 4
                                    : pendingMarker == Marker::Multiply ? 12
                                                                        : 3;
            EXPECT_EQ(state.dblResult, expected) << "the pending operation decides the arithmetic";
            EXPECT_EQ(state.dblOperand, 2);
        }
    }
}

// With a percentage in force or no marker to act on, the keys change nothing but blnPoint.
TEST(OperatorKeys, ChangeNothingButThePointWithoutAMarkerToActOn) {
    for (const char* prefix : {"CE", "CE 1 .", "CE 5", "200 + 10 %", "200 + 10 % 5 .", "5 / 0 + =",
                               "5 / 0 + = 7 .", "7 MS C MR", "MR", "2 + 3 = 10 %", "16 Sqr %"}) {
        for (const char* key : {"+", "-", "*", "/"}) {
            expectOnlyPointCleared(prefix, key);
        }
    }
}

// After CE with nothing pending, a typed point is kept by an operator key that does nothing.
TEST(OperatorKeys, ClearThePointEvenWhenTheyDoNothing) {
    EXPECT_EQ(runKeys("CE 1 . + .").display, "1..");
    EXPECT_EQ(runKeys("CE 1 . + . 5").display, "1..5");
}

} // namespace
} // namespace orvik::test
