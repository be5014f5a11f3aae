// Numbers beyond the double range as the display shows and reads them:
// +inf shows "Overflow", -inf "-Overflow", NaN "Not a number"; those texts read back as what they
// stand for; a typed number too large reads as ±inf and one too small as ±0. Every key completes
// normally, and C recovers.
#include "KeySequence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvik::test {
namespace {

using M = Marker;

// Infinity equals itself, so an expected Overflow can be compared exactly. Its negation, -kInf, is
// what a display of "-Overflow" stands for.
constexpr double kInf = std::numeric_limits<double>::infinity();
// NaN is unequal to everything, itself included. A row that expects it, such as memory after
// Overflow + -Overflow, therefore needs a comparison that takes two NaNs as the same; a plain ==
// would fail there.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// One string serves both as keys and as text: the first row presses k400 and expects k400 back in
// the display. The digits turn into infinity when a key reads them, so "+/-" shows "-Overflow" and
// a second "+/-" shows "Overflow", not the digits again. MS puts infinity into memory and still
// leaves the digits shown.
const std::string k400 = digits(400); // a typed number far beyond the double range
// Finite by itself, but its square, 1E+598, is far past the largest double, about 1.8E+308. In " *
// =" no second number is typed, so the displayed one is used for both sides. The tables below
// reach an infinite result from finite input this way.
const std::string k300 = digits(300); // 1E+299, whose square overflows
// Still inside the range, while ten times it is not. In k309 + " + 10 %" the product 1E+309
// becomes infinity before the division by 100, so dblOperand is infinity although the percentage
// itself, 1E+307, would fit. dblResult keeps 1E+308.
const std::string k309 = digits(309); // 1E+308
// That is 1E-401: 400 zeros after the point, then a 1. The text stays as typed but reads as 0,
// since the smallest positive double is about 4.9E-324. So "+" shows "0", M+ leaves memory at 0,
// and dividing 5 by it ends as a division by zero.
const std::string kTiny = "0 . " + std::string(400, '0') + " 1"; // far below the smallest double

// The three tables share this fixture. GoogleTest puts the table's prefix before the suite name,
// as in TypedNumbers/BeyondTheRange, which keeps them apart from the plain TEST further down that
// uses the same suite name without this class.
class BeyondTheRange : public ::testing::TestWithParam<KeyCase> {};
// Initialisers in a row must follow the member order of KeyCase (display before result, operand
// and op; name after separator), or the row does not compile.
TEST_P(BeyondTheRange, CompletesNormally) { checkCase(GetParam()); }

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    TypedNumbers, BeyondTheRange,
    ::testing::Values(
        KeyCase{.keys = k400, .display = k400, .name = "Typed400Digits"},
        KeyCase{.keys = k400 + " +/-", .display = "-Overflow", .name = "Typed400DigitsThenSign"},
        KeyCase{.keys = k400 + " +/- +/-", .display = "Overflow",
                .name = "Typed400DigitsThenSignTwice"},
        KeyCase{.keys = k400 + " +", .display = "Overflow", .result = kInf, .op = M::Plus,
                .pending = true, .name = "Typed400DigitsThenPlus"},
        KeyCase{.keys = k400 + " + 1 =", .display = "Overflow", .result = kInf,
                .name = "OverflowPlusOne"},
        KeyCase{.keys = k400 + " =", .display = "Overflow", .result = kInf, .op = M::Equals,
                .name = "Typed400DigitsThenEquals"},
        KeyCase{.keys = k400 + " MS", .display = k400, .memory = kInf, .indicator = "M",
                .name = "Typed400DigitsThenStore"},
        KeyCase{.keys = k400 + " MS C MR", .display = "Overflow", .result = kInf,
                .name = "StoredOverflowRecalled"},
        KeyCase{
            .keys = k400 + " Sqr", .display = "Overflow", .result = kInf, .name = "RootOfOverflow"},
        KeyCase{.keys = k400 + " +/- Sqr", .display = "Result is undefined",
                .name = "RootOfNegativeOverflow"},
        KeyCase{
            .keys = "1 / " + k400 + " =", .display = "0", .result = 0, .name = "OneOverOverflow"},
        KeyCase{.keys = k400 + " / " + k400 + " =", .display = "Not a number",
                .name = "OverflowOverOverflow"},
        KeyCase{.keys = "5 + " + k400 + " %", .display = "Overflow", .operand = kInf,
                .name = "PercentOfOverflow"},
        KeyCase{.keys = kTiny, .display = "0." + std::string(400, '0') + "1",
                .name = "TypedTinyNumber"},
        KeyCase{.keys = kTiny + " +", .display = "0", .result = 0, .name = "TinyNumberThenPlus"},
        KeyCase{.keys = kTiny + " +/-", .display = "0", .name = "TinyNumberThenSign"},
        KeyCase{.keys = "5 / " + kTiny + " =", .display = "Cannot Devide By Zero",
                .name = "DivideByTinyNumber"},
        KeyCase{.keys = kTiny + " M+", .display = "0." + std::string(400, '0') + "1", .memory = 0,
                .indicator = "", .name = "TinyNumberAddedToMemory"},
        KeyCase{.keys = k400 + " +/-", .display = "-Overflow", .separator = ",",
                .name = "Typed400DigitsThenSign_comma"}),
    KeyCaseName{});
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Arithmetic, BeyondTheRange,
    ::testing::Values(
        // 1E+299 squared.
        KeyCase{.keys = k300 + " * =", .display = "Overflow", .result = kInf, .operand = 1e299,
                .op = M::Equals, .prevOp = M::Multiply, .newNumber = false, .pending = true,
                .name = "SquareOfHugeNumber"},
        KeyCase{.keys = k300 + " MS * MR =", .display = "Overflow", .memory = 1e299,
                .name = "HugeNumberTimesMemory"},
        KeyCase{.keys = k300 + " * *", .display = "Overflow", .op = M::Multiply,
                .name = "HugeNumberTimesTimes"},
        KeyCase{.keys = k300 + " * = =", .display = "Overflow", .result = kInf, .newNumber = false,
                .name = "OverflowRepeated"},
        KeyCase{.keys = k300 + " * = +/-", .display = "-Overflow", .result = kInf,
                .name = "OverflowNegated"},
        KeyCase{.keys = k300 + " * = +/- +", .display = "-Overflow", .result = -kInf,
                .name = "NegativeOverflowThenPlus"},
        KeyCase{.keys = k300 + " * = 5", .display = "5", .name = "DigitAfterOverflow"},
        KeyCase{.keys = k300 + " * = 5 +", .display = "5", .result = 5,
                .name = "NewCalculationAfterOverflow"},
        KeyCase{.keys = k300 + " * = .", .display = "Overflow.", .point = true,
                .name = "PointAfterOverflow"},
        KeyCase{.keys = k300 + " * = . +", .display = "Overflow", .result = kInf, .operand = kInf,
                .op = M::Plus, .name = "PointAfterOverflowThenPlus"},
        KeyCase{.keys = k300 + " * = . 5", .display = "5", .name = "PointAfterOverflowThenDigit"},
        KeyCase{.keys = k300 + " * = Sqr", .display = "Overflow", .result = kInf,
                .name = "RootOfOverflowResult"},
        KeyCase{.keys = k300 + " * = MS", .display = "Overflow", .memory = kInf, .indicator = "M",
                .name = "OverflowStored"},
        KeyCase{.keys = k300 + " * = M+", .display = "Overflow", .memory = kInf, .indicator = "M",
                .name = "OverflowAddedToMemory"},
        KeyCase{.keys = k300 + " * = MS +/- M+", .display = "-Overflow", .memory = kNaN,
                .indicator = "M", .name = "OverflowMinusOverflowInMemory"},
        KeyCase{.keys = k300 + " * = MS +/- M+ MR", .display = "Not a number",
                .name = "NotANumberRecalled"},
        KeyCase{.keys = k300 + " * = %", .display = "Overflow", .op = M::Percent,
                .name = "PercentOfOverflowResult"},
        KeyCase{.keys = k300 + " * = / 0 =", .display = "Cannot Devide By Zero",
                .name = "OverflowDividedByZero"},
        KeyCase{.keys = k300 + " * = / 2 =", .display = "Overflow", .name = "OverflowHalved"},
        KeyCase{.keys = "1 / " + k300 + " * =", .display = "0", .name = "TinySquareUnderflows"},
        // The multiplication comes first in a percentage, so 1E+308 × 10 overflows.
        KeyCase{.keys = k309 + " + 10 %", .display = "Overflow", .result = 1e308, .operand = kInf,
                .name = "PercentageProductOverflows"},
        KeyCase{.keys = k300 + " * =", .display = "Overflow", .separator = ",",
                .name = "SquareOfHugeNumber_comma"}),
    KeyCaseName{});
// clang-format on

// Not a number: Overflow - Overflow, Overflow × 0.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    NotANumber, BeyondTheRange,
    ::testing::Values(
        KeyCase{.keys = k300 + " * = - =", .display = "Not a number", .result = kNaN,
                .op = M::Equals, .prevOp = M::Minus, .newNumber = false, .pending = true,
                .name = "OverflowMinusOverflow"},
        KeyCase{.keys = k300 + " * = * 0 =", .display = "Not a number", .result = kNaN,
                .name = "OverflowTimesZero"},
        KeyCase{.keys = k300 + " * = - = =", .display = "Not a number", .newNumber = false,
                .name = "NotANumberRepeated"},
        KeyCase{.keys = k300 + " * = - = +/-", .display = "Not a number",
                .name = "NotANumberNegated"},
        KeyCase{.keys = k300 + " * = - = Sqr", .display = "Not a number",
                .name = "RootOfNotANumber"},
        KeyCase{.keys = k300 + " * = - = %", .display = "Not a number",
                .name = "PercentOfNotANumber"},
        KeyCase{.keys = k300 + " * = - = .", .display = "Not a number.",
                .name = "PointAfterNotANumber"},
        KeyCase{.keys = k300 + " * = - = + 1 =", .display = "Not a number",
                .name = "NotANumberPlusOne"},
        KeyCase{.keys = k300 + " * = - = 7 + 1 =", .display = "8",
                .name = "NewCalculationAfterNotANumber"},
        KeyCase{.keys = k300 + " * = - = MS", .display = "Not a number", .memory = kNaN,
                .name = "NotANumberStored"},
        KeyCase{.keys = k300 + " * = - =", .display = "Not a number", .separator = ",",
                .name = "OverflowMinusOverflow_comma"}),
    KeyCaseName{});
// clang-format on

// Every key works after each of the three texts, and C always recovers.
TEST(BeyondTheRange, EveryKeyCompletesAndClearRecovers) {
    // The seven prefixes leave typed digits that no key has read yet, "-Overflow" from a sign
    // change, both signs of an infinite result, NaN from Overflow - Overflow, and two texts with a
    // point appended. "Overflow." and "Not a number." are no longer the exact texts, yet must
    // still read as infinity and NaN.
    for (const std::string& prefix : {k400, k400 + " +/-", k300 + " * =", k300 + " * = +/-",
                                      k300 + " * = - =", k300 + " * = .", k300 + " * = - = ."}) {
        // The keys come from the table, so a key added there is tried after each prefix with no
        // change here.
        for (const KeyInfo& key : keyTable()) {
            // A prefix holds at least 300 digits, so the trace shows just its first 20 characters.
            SCOPED_TRACE("after \"" + prefix.substr(0, 20) + "...\", key " +
                         std::string(key.caption));
            // Each key gets a fresh state, so what one key leaves behind can't reach the next.
            CalculatorState state = runKeys(prefix);
            // Memory and its indicator are set as a pair, as MS leaves them after storing a
            // non-zero value. With infinity in memory, MR and M+ also have to cope with it: M+ on
            // "-Overflow" turns the memory into NaN.
            state.dblMemory = kInf;
            state.indicator = "M";
            key.operation(state);
            // The text differs from key to key, so the demand they share is that something is
            // shown.
            EXPECT_FALSE(state.display.empty());
            // Copied after the key, because MC, MS and M+ may have changed the memory. C has to
            // keep what is there now, not the infinity set above.
            const CalculatorState beforeClear = state;
            pressKeys(state, "C");
            // C must give the load state except for two fields, memory and its indicator, which
            // are carried over from the copy.
            CalculatorState expected;
            expected.dblMemory = beforeClear.dblMemory;
            expected.indicator = beforeClear.indicator;
            // A plain == won't do here: the memory can be NaN, and that would count as a
            // difference even when nothing changed.
            EXPECT_TRUE(sameState(state, expected));
            // MC removes the infinite or NaN memory that C kept. The sum then shows that no
            // earlier number or pending operation got past C.
            pressKeys(state, "MC 2 + 3 =");
            EXPECT_EQ(state.display, "5");
        }
    }
}

} // namespace
} // namespace orvik::test
