// The digit keys, the decimal-point key and the sign-change key.
#include "KeySequence.h"

#include <gtest/gtest.h>

namespace orvik::test {
namespace {

using M = Marker;

class DigitKeys : public ::testing::TestWithParam<KeyCase> {};
TEST_P(DigitKeys, LeaveTheDisplayAndFields) { checkCase(GetParam()); }

// Digit keys 1 to 9 start a new number where blnNewNumber is set, start the right operand where an
// operation is pending and none is being typed, and otherwise append their digit.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    OneToNine, DigitKeys,
    ::testing::Values(
        // With blnNewNumber set, the digit replaces the display.
        KeyCase{.keys = "7", .display = "7", .result = 0, .op = M::None, .newNumber = false,
                .pending = false, .entering = true, .point = false},
        KeyCase{.keys = "1 2 3", .display = "123", .newNumber = false, .entering = true},
        KeyCase{.keys = "0 0 1", .display = "1", .newNumber = false, .entering = true},
        KeyCase{.keys = "0 0 0 7", .display = "7"},
        KeyCase{.keys = "5 / 0 = 7", .display = "7", .newNumber = false, .pending = false,
                .entering = true},
        KeyCase{.keys = "4 +/- Sqr 3", .display = "3", .newNumber = false, .entering = true},
        KeyCase{.keys = "5 + 3 C 4", .display = "4", .newNumber = false, .pending = false,
                .entering = true},
        KeyCase{.keys = "5 + 3 CE 4", .display = "4", .result = 5, .op = M::Plus,
                .newNumber = false, .pending = true, .entering = true},
        KeyCase{.keys = "1 2 MS 3", .display = "3", .newNumber = false, .entering = true},
        KeyCase{.keys = "1 2 M+ 3", .display = "3", .newNumber = false, .entering = true},
        // A result that FinishAsResult marks as starting a new number (here the repeat gives 0).
        KeyCase{.keys = "2 - 1 = = 5", .display = "5", .result = 0, .op = M::Equals,
                .newNumber = false, .pending = true, .entering = true},
        // With an operation pending and no operand typed yet, the digit starts the right operand.
        KeyCase{.keys = "5 + 3", .display = "3", .result = 5, .operand = 0, .op = M::Plus,
                .newNumber = false, .pending = true, .entering = true},
        KeyCase{.keys = "2 + 3 = 4", .display = "4", .result = 5, .op = M::Equals,
                .newNumber = false, .pending = true, .entering = true},
        KeyCase{.keys = "16 Sqr 9", .display = "9", .result = 4, .op = M::Sqr, .entering = true},
        // Otherwise the digit is appended.
        KeyCase{.keys = "5 + 3 4", .display = "34", .result = 5, .op = M::Plus, .pending = true,
                .entering = true},
        KeyCase{.keys = "5 % 7", .display = "07", .newNumber = false, .pending = false,
                .entering = false},
        KeyCase{.keys = "CE 5 3", .display = "53", .pending = true, .entering = true},
        KeyCase{.keys = "1 0 9", .display = "109"},
        KeyCase{.keys = "1 . 5 + 1 . 5", .display = "1.5", .entering = true, .point = true},
        // Twenty digits stay as typed.
        KeyCase{.keys = "12345678901234567890", .display = "12345678901234567890"}),
    KeyCaseName{});
// clang-format on

// Digit key 0 in the same three situations: it changes no flag.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Zero, DigitKeys,
    ::testing::Values(
        // With blnNewNumber set, "0" is shown and blnNewNumber stays set.
        KeyCase{
            .keys = "0", .display = "0", .newNumber = true, .pending = false, .entering = false},
        KeyCase{.keys = "0 0 0", .display = "0", .newNumber = true, .entering = false},
        KeyCase{.keys = "5 / 0 = 0", .display = "0", .newNumber = true, .pending = false},
        KeyCase{.keys = "5 + 3 CE 0", .display = "0", .newNumber = true, .pending = true,
                .entering = false},
        // With an operation pending and no operand typed yet, "0" is shown and blnEntering stays
        // False.
        KeyCase{.keys = "5 + 0", .display = "0", .result = 5, .op = M::Plus, .newNumber = false,
                .pending = true, .entering = false},
        KeyCase{.keys = "5 + 0 0", .display = "0", .newNumber = false, .entering = false},
        KeyCase{.keys = "5 + 0 0 3", .display = "3", .entering = true},
        KeyCase{.keys = "5 + 0 0 3 =", .display = "8"},
        KeyCase{.keys = "2 + 3 = 0", .display = "0", .result = 5, .op = M::Equals,
                .newNumber = false, .entering = false},
        // Otherwise "0" is appended.
        KeyCase{.keys = "1 0", .display = "10", .entering = true},
        KeyCase{.keys = "1 0 0", .display = "100"},
        KeyCase{.keys = "5 + 3 0", .display = "30", .entering = true},
        KeyCase{.keys = "5 % 0", .display = "00", .newNumber = false, .entering = false},
        KeyCase{.keys = "0 . 0", .display = "0.0", .entering = true, .point = true}),
    KeyCaseName{});
// clang-format on

class DecimalPointKey : public ::testing::TestWithParam<KeyCase> {};
TEST_P(DecimalPointKey, LeavesTheDisplayAndFields) { checkCase(GetParam()); }

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, DecimalPointKey,
    ::testing::Values(
        // With a point typed since the last operator or clear key (blnPoint set), nothing changes.
        KeyCase{.keys = "1 . 5 .", .display = "1.5", .point = true},
        KeyCase{.keys = "0 . 0 .", .display = "0.0", .point = true},
        KeyCase{.keys = "1 . 5 MS 7 . 5", .display = "75", .memory = 1.5, .point = true},
        KeyCase{.keys = "1 2 . +/- . 5", .display = "-125", .point = true},
        // On a display that reads non-zero, "." is appended; the flags keep their values.
        KeyCase{
            .keys = "1 .", .display = "1.", .newNumber = false, .entering = true, .point = true},
        KeyCase{.keys = "1 2 .", .display = "12.", .point = true},
        KeyCase{.keys = "1 . 5", .display = "1.5", .entering = true, .point = true},
        KeyCase{.keys = "2 + .", .display = "2.", .result = 2, .op = M::Plus, .newNumber = false,
                .pending = true, .entering = false, .point = true},
        KeyCase{.keys = "2 + . 5", .display = "5", .entering = true, .point = true},
        KeyCase{.keys = "2 + . 5 =", .display = "7", .point = false},
        KeyCase{.keys = "1 . 5 + .", .display = "1.5.", .entering = false, .point = true},
        KeyCase{.keys = "1 / 4 + .", .display = "0.25.", .point = true},
        KeyCase{.keys = "2 + 3 = .", .display = "5.", .newNumber = false, .entering = false,
                .point = true},
        KeyCase{.keys = "12345678901234567890 +/- .", .display = "-1.23456789012346E+19.",
                .point = true},
        // On a display that reads 0 (a message too), the display becomes "0." and a number is being
        // typed.
        KeyCase{.keys = ".", .display = "0.", .newNumber = false, .pending = false,
                .entering = true, .point = true},
        KeyCase{.keys = ". 5", .display = "0.5", .newNumber = false, .entering = true},
        KeyCase{.keys = "0 . 0 5", .display = "0.05"},
        KeyCase{.keys = "0 + .", .display = "0.", .result = 0, .op = M::Plus, .newNumber = false,
                .pending = true, .entering = true, .point = true},
        KeyCase{.keys = "0 + . 5 =", .display = "0.5"},
        KeyCase{.keys = "5 + 0 .", .display = "0.", .entering = true, .point = true},
        KeyCase{.keys = "5 / 0 = .", .display = "0.", .newNumber = false, .pending = false,
                .entering = true, .point = true},
        KeyCase{.keys = "4 +/- Sqr .", .display = "0.", .newNumber = false, .entering = true,
                .point = true},
        KeyCase{.keys = "5 % .", .display = "0.", .newNumber = false, .entering = true},
        KeyCase{.keys = "0 +/- .", .display = "0.", .point = true},
        // An operator key clears blnPoint.
        KeyCase{.keys = "12 . 5 + 1 . 5 =", .display = "14"},
        KeyCase{.keys = "1 . C .", .display = "0.", .point = true},
        KeyCase{.keys = "1 . CE .", .display = "0.", .point = true},
        // With the separator "," the key appends the locale's separator.
        KeyCase{.keys = "1 .", .display = "1,", .point = true, .separator = ","},
        KeyCase{.keys = ".", .display = "0,", .separator = ","},
        KeyCase{.keys = ". 5", .display = "0,5", .separator = ","},
        KeyCase{.keys = "0 . 0 5", .display = "0,05", .separator = ","},
        KeyCase{.keys = "1 . 5 .", .display = "1,5", .separator = ","},
        KeyCase{.keys = "1 . 5 + 1 =", .display = "2,5", .result = 2.5, .separator = ","},
        KeyCase{.keys = "1 . 5 + .", .display = "1,5,", .separator = ","},
        KeyCase{.keys = "2 + . 5 =", .display = "7", .separator = ","},
        KeyCase{.keys = "0 + . 5 =", .display = "0,5", .separator = ","},
        KeyCase{.keys = "5 / 0 = .", .display = "0,", .separator = ","}),
    KeyCaseName{});
// clang-format on

class SignKey : public ::testing::TestWithParam<KeyCase> {};
TEST_P(SignKey, RewritesTheDisplayNegated) { checkCase(GetParam()); }

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, SignKey,
    ::testing::Values(
        KeyCase{.keys = "5 +/-", .display = "-5", .result = 0, .operand = 0, .op = M::None,
                .newNumber = false, .pending = false, .entering = true, .point = false},
        KeyCase{.keys = "5 +/- +/-", .display = "5"},
        KeyCase{.keys = "1 2 . +/-", .display = "-12", .entering = true, .point = true},
        KeyCase{.keys = "1 . 5 +/-", .display = "-1.5"},
        KeyCase{.keys = "0 . 5 0 +/-", .display = "-0.5"},
        KeyCase{.keys = "0 +/-", .display = "0", .newNumber = true, .entering = false},
        KeyCase{.keys = "+/-", .display = "0", .newNumber = true, .pending = false},
        KeyCase{
            .keys = "0 . +/-", .display = "0", .newNumber = false, .entering = true, .point = true},
        KeyCase{.keys = "12345678901234567890 +/-", .display = "-1.23456789012346E+19"},
        KeyCase{.keys = "1234567890123456 +/-", .display = "-1.23456789012346E+15"},
        KeyCase{.keys = "123456789012345 +/-", .display = "-123456789012345"},
        KeyCase{.keys = "0 . 0 0 0 0 1 +/-", .display = "-1E-05"},
        KeyCase{.keys = "5 / 0 = +/-", .display = "0", .newNumber = true, .pending = false},
        KeyCase{.keys = "4 +/- Sqr +/-", .display = "0"},
        KeyCase{.keys = "1 . 5 + . +/-", .display = "-1.5"},
        // Only the display changes: the pending operation and the operands stay.
        KeyCase{.keys = "5 + 3 +/-", .display = "-3", .result = 5, .operand = 0, .op = M::Plus,
                .newNumber = false, .pending = true, .entering = true},
        KeyCase{.keys = "5 + +/-", .display = "-5", .result = 5, .op = M::Plus, .pending = true,
                .entering = false},
        KeyCase{.keys = "5 + +/- 3", .display = "3"},
        KeyCase{.keys = "2 + 3 = +/-", .display = "-5", .result = 5, .operand = 3, .op = M::Equals,
                .prevOp = M::Plus},
        KeyCase{.keys = "2 + 3 = +/- =", .display = "8"},
        KeyCase{.keys = "2 + 3 = +/- + 1 =", .display = "-4"},
        KeyCase{.keys = "5 + 3 +/- =", .display = "2"},
        // With the separator ",".
        KeyCase{.keys = "1 . 5 +/-", .display = "-1,5", .separator = ","},
        KeyCase{.keys = "1 2 . +/-", .display = "-12", .separator = ","},
        KeyCase{.keys = "1 2 . +/- . 5", .display = "-125", .separator = ","}),
    KeyCaseName{});
// clang-format on

// The number entry keys never change the operands, the markers, blnPending or the memory.
TEST(NumberEntryKeys, ChangeNoCalculationField) {
    for (const char* prefix : {"", "5 +", "2 + 3 =", "7 MS C MR", "CE", "5 / 0 =", "200 + 10 %",
                               "16 Sqr", "1 . 5 + ."}) {
        for (const char* key : {"0", "1", "5", "9", ".", "+/-"}) {
            SCOPED_TRACE(std::string(prefix) + " then " + key);
            const CalculatorState before = runKeys(prefix);
            CalculatorState after = before;
            pressKeys(after, key);
            EXPECT_EQ(after.dblResult, before.dblResult);
            EXPECT_EQ(after.dblOperand, before.dblOperand);
            EXPECT_EQ(after.dblMemory, before.dblMemory);
            EXPECT_EQ(after.varOperation, before.varOperation);
            EXPECT_EQ(after.varPrevOperation, before.varPrevOperation);
            EXPECT_EQ(after.blnPending, before.blnPending);
            EXPECT_EQ(after.indicator, before.indicator);
        }
    }
}

// Each digit key types its own digit.
TEST(NumberEntryKeys, EachDigitKeyTypesItsDigit) {
    for (char digit = '1'; digit <= '9'; ++digit) {
        const std::string caption(1, digit);
        EXPECT_EQ(runKeys(caption).display, caption);
        EXPECT_EQ(runKeys("1 " + caption).display, "1" + caption);
        EXPECT_EQ(runKeys("5 + " + caption).display, caption);
    }
    EXPECT_EQ(runKeys("1 0").display, "10");
}

// Digits appended to a shown number in exponent form read back as the longer exponent.
TEST(NumberEntryKeys, DigitsAppendedToAnExponentFormAreRead) {
    CalculatorState state = runKeys("12345678901234567890 +/- 5");
    EXPECT_EQ(state.display, "-1.23456789012346E+195");
    EXPECT_DOUBLE_EQ(ReadDisplay(state), -1.23456789012346e195);
    pressKeys(state, "MS");
    EXPECT_DOUBLE_EQ(state.dblMemory, -1.23456789012346e195);
}

} // namespace
} // namespace orvik::test
