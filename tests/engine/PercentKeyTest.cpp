// The percent key.
#include "KeySequence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace orvik::test {
namespace {

using M = Marker;

// Five tables share this fixture, one for each kind of operation in force, and their prefixes keep
// them apart from the plain tests named PercentKey below. The outcome turns on what varOperation
// holds when the key is pressed: "200 + 10 %" finds "+" there and gives 20, while "5 %" finds
// nothing and gives 0.
class PercentKey : public ::testing::TestWithParam<KeyCase> {};
// What a later "=" does depends on where the key puts its number. After "+" the percentage waits
// in dblOperand and the "+" in varPrevOperation, so "200 + 10 % 5 =" gives 200 + 20 = 220; the 5
// changes the display but not the operand. After "Sqr" the root goes to dblResult and its argument
// to dblOperand, so "10 - 9 Sqr % =" applies the remembered "-" to those two: √3 - 3 =
// -1.26794919243112.
TEST_P(PercentKey, LeavesTheDisplayAndFields) { checkCase(GetParam()); }

// With "Sqr" in force, the key roots the display into the running result instead of taking a
// percentage.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    SqrPending, PercentKey,
    ::testing::Values(
        KeyCase{.keys = "16 Sqr %", .display = "2", .result = 2, .operand = 4, .op = M::Percent,
                .prevOp = M::None, .newNumber = false, .pending = true, .entering = false,
                .point = false},
        KeyCase{.keys = "16 Sqr % =", .display = "2", .result = 2, .op = M::Percent},
        KeyCase{.keys = "0 Sqr %", .display = "0", .result = 0, .operand = 0, .op = M::Percent,
                .newNumber = true, .pending = true},
        KeyCase{.keys = "10 - 9 Sqr %", .display = "1.73205080756888", .result = std::sqrt(3.0),
                .operand = 3, .op = M::Percent, .prevOp = M::Minus},
        KeyCase{.keys = "10 - 9 Sqr % =", .display = "-1.26794919243112"},
        KeyCase{.keys = "16 Sqr 9 %", .display = "3", .result = 3, .operand = 9},
        KeyCase{.keys = "16 Sqr +/- %", .display = "Result is undefined", .result = 0, .operand = 0,
                .op = M::None, .prevOp = M::None, .newNumber = true, .pending = false,
                .entering = false},
        KeyCase{.keys = "2 Sqr %", .display = "1,18920711500272", .separator = ","}),
    KeyCaseName{});
// clang-format on

// With "=" in force, the percentage of the result becomes the running result at once.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    EqualsPending, PercentKey,
    ::testing::Values(
        KeyCase{.keys = "200 = 10 %", .display = "20", .result = 20, .operand = 20,
                .op = M::Percent, .prevOp = M::Equals, .newNumber = false, .pending = true,
                .entering = false, .point = false},
        KeyCase{.keys = "200 = 10 % =", .display = "20", .result = 20},
        KeyCase{.keys = "2 + 3 = 10 %", .display = "0.5", .result = 0.5, .operand = 0.5,
                .prevOp = M::Equals},
        KeyCase{
            .keys = "2 + 3 = 0 %", .display = "0", .result = 0, .operand = 0, .newNumber = true},
        KeyCase{.keys = "2 + 3 = %", .display = "0.25", .result = 0.25},
        KeyCase{.keys = "2 + 3 = 10 +/- %", .display = "-0.5", .result = -0.5},
        KeyCase{.keys = "2 + 3 = 10 %", .display = "0,5", .separator = ","}),
    KeyCaseName{});
// clang-format on

// With "+", "-" or "*" pending, the percentage is shown and waits in dblOperand; dblResult stays.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    PlusMinusTimesPending, PercentKey,
    ::testing::Values(
        KeyCase{.keys = "200 + 10 %", .display = "20", .result = 200, .operand = 20,
                .op = M::Percent, .prevOp = M::Plus, .newNumber = false, .pending = true,
                .entering = false, .point = false},
        KeyCase{.keys = "200 - 10 %", .display = "20", .result = 200, .operand = 20,
                .op = M::Percent, .prevOp = M::Minus},
        KeyCase{.keys = "50 * 10 %", .display = "5", .result = 50, .operand = 5, .op = M::Percent,
                .prevOp = M::Multiply},
        KeyCase{.keys = "0 + 5 %", .display = "0", .result = 0, .operand = 0, .newNumber = true},
        KeyCase{.keys = "0 * 5 %", .display = "0", .newNumber = true},
        KeyCase{
            .keys = "200 + 0 %", .display = "0", .result = 200, .operand = 0, .newNumber = false},
        KeyCase{.keys = "200 + %", .display = "400", .operand = 400},
        KeyCase{.keys = "200 + 10 +/- %", .display = "-20", .operand = -20},
        KeyCase{.keys = "200 + 10 % 5", .display = "5", .operand = 20, .entering = true},
        KeyCase{.keys = "200 + 10 % 5 =", .display = "220"},
        KeyCase{.keys = "3 + 10 %", .display = "0,3", .separator = ","}),
    KeyCaseName{});
// clang-format on

// With "/" pending, a display that reads 0 is a division by zero, found before the percentage is
// formed.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    DividePending, PercentKey,
    ::testing::Values(
        KeyCase{.keys = "200 / 10 %", .display = "20", .result = 200, .operand = 20,
                .op = M::Percent, .prevOp = M::Divide, .newNumber = false, .pending = true,
                .entering = false, .point = false},
        KeyCase{.keys = "200 / 10 +/- %", .display = "-20", .operand = -20},
        KeyCase{.keys = "0 / 5 %", .display = "0", .result = 0, .operand = 0, .prevOp = M::Divide,
                .newNumber = false},
        KeyCase{.keys = "200 / 0 %", .display = "Cannot Devide By Zero", .result = 0, .operand = 0,
                .op = M::None, .prevOp = M::None, .newNumber = true, .pending = false,
                .entering = false},
        KeyCase{.keys = "2 + 3 = 200 / 0 %", .display = "Cannot Devide By Zero", .prevOp = M::None},
        KeyCase{.keys = "200 / 0 . 0 %", .display = "Cannot Devide By Zero"},
        KeyCase{.keys = "200 / 10 %", .display = "20", .separator = ","}),
    KeyCaseName{});
// clang-format on

// With nothing pending, the key shows 0.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    NothingPending, PercentKey,
    ::testing::Values(
        // A message: "0" with "%" in force.
        KeyCase{.keys = "5 / 0 = %", .display = "0", .result = 0, .operand = 0, .op = M::Percent,
                .prevOp = M::None, .newNumber = false, .pending = true, .entering = false,
                .point = false},
        KeyCase{
            .keys = "4 +/- Sqr %", .display = "0", .result = 0, .op = M::Percent, .pending = true},
        KeyCase{.keys = "4 - 9 = Sqr %", .display = "0", .op = M::Percent, .prevOp = M::Minus,
                .pending = true},
        KeyCase{.keys = "4 - 9 = Sqr % =", .display = "0", .result = 0, .op = M::Equals,
                .prevOp = M::Minus, .newNumber = true},
        // Otherwise: "0", and nothing pending.
        KeyCase{.keys = "5 %", .display = "0", .result = 0, .operand = 0, .op = M::None,
                .prevOp = M::None, .newNumber = false, .pending = false, .entering = false,
                .point = false},
        KeyCase{.keys = "%", .display = "0", .newNumber = false, .pending = false},
        KeyCase{.keys = "5 % 7", .display = "07"},
        KeyCase{.keys = "5 % 7 +", .display = "7", .result = 7, .op = M::Plus},
        KeyCase{.keys = "1 . 5 %", .display = "0", .point = false},
        KeyCase{.keys = "7 MS C MR MS 5 %", .display = "0", .result = 7, .op = M::None,
                .pending = false},
        KeyCase{.keys = "4 - 9 = Sqr 3 %", .display = "0", .result = 0, .op = M::None,
                .prevOp = M::Minus, .pending = false},
        KeyCase{.keys = "4 +/- Sqr 3 %", .display = "0", .op = M::Sqr, .pending = false},
        KeyCase{.keys = "5 %", .display = "0", .separator = ","}),
    KeyCaseName{});
// clang-format on

// With a percentage in force, or blnPending set and no marker, the key changes nothing but
// blnPoint.
TEST(PercentKey, ChangesNothingButThePointWithoutAMarkerToActOn) {
    // The prefixes that contain "%" already have a percentage in force, one of them in the running
    // result ("2 + 3 = 10 %") and the others waiting in dblOperand. Two prefixes end in ".", which
    // sets blnPoint, so there the key has a flag to clear; the rest check that nothing changes
    // when no point was typed last.
    for (const char* prefix : {"200 + 10 %", "200 + 10 % 5 .", "CE", "CE 5", "CE 5 .",
                               "5 / 0 = =", "MR", "2 + 3 = 10 %"}) {
        expectOnlyPointCleared(prefix, "%");
    }
    // A second "%" that acted again would take 20 percent of 200 and show 40.
    EXPECT_EQ(runKeys("200 + 10 % %").display, "20");
    // The waiting 20 and the remembered "+" also outlive the second "%": 200 + 20.
    EXPECT_EQ(runKeys("200 + 10 % % =").display, "220");
}

// The percentage multiplies first: (dblResult × display) ÷ 100, not dblResult × (display ÷ 100).
TEST(PercentKey, MultipliesBeforeDividingByAHundred) {
    // With these numbers the two orders round differently: (3 × 10) ÷ 100 is the double nearest to
    // 0.3, while 3 × (10 ÷ 100) is 0.30000000000000004. There is one sequence for each of "+",
    // "*", "-", "/" and "=". The numbers are written 3.0 rather than 3 because the list compiles
    // only if the tuples all have the same type.
    for (const auto& [keys, result, rate] :
         {std::tuple{"3 + 10 %", 3.0, 10.0}, std::tuple{"3 * 15 %", 3.0, 15.0},
          std::tuple{"3 - 7 %", 3.0, 7.0}, std::tuple{"3 / 19 %", 3.0, 19.0},
          std::tuple{"3 = 20 %", 3.0, 20.0}}) {
        // The checks below print doubles, so the trace is what tells which sequence failed.
        SCOPED_TRACE(keys);
        // The percentage lands in dblOperand for all five markers, "=" included, so one field can
        // be checked for every sequence.
        const CalculatorState state = runKeys(keys);
        // The comparison is exact. The two orders differ only in the last bits, a gap that a
        // tolerant check such as EXPECT_DOUBLE_EQ would accept.
        EXPECT_EQ(state.dblOperand, (result * rate) / 100);
        // This guards the choice of numbers. With 200 and 10 both orders give 20, and the check
        // above would then pass whichever order the key used. A new sequence has to pass this line
        // as well to prove anything.
        EXPECT_NE(state.dblOperand, result * (rate / 100)) << "the two orders differ here";
    }
    // After "+" the percentage is added only by "=", so dblResult is read after one more key. The
    // literal 0.3 is the same double as 30 ÷ 100.
    EXPECT_EQ(runKeys("3 + 10 % =").dblResult, 3 + 0.3);
    // With "=" in force no further key is needed: 60 ÷ 100 is in dblResult already.
    EXPECT_EQ(runKeys("3 = 20 %").dblResult, 0.6);
}

} // namespace
} // namespace orvik::test
