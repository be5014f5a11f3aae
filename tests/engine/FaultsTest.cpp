// Faults the engine must ride out: a number typed far beyond any double, and every pair of keys on
// the out-of-range values, wherever they sit (the display, dblResult, dblOperand, dblMemory).
#include "KeySequence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace orvik::test {
namespace {

using M = Marker;

// Infinity equals itself and differs from its negative, so sameDouble matches it with a plain ==
// and still tells an expected -kInf from kInf.
constexpr double kInf = std::numeric_limits<double>::infinity();
// NaN is unequal even to itself, so no check here may compare against it with ==. The cases go
// through sameDouble and the invariants through std::isnan.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// 10 000 digits, "1234567890" over and over, so that a lost or reordered digit shows.
const std::string kLong = [] {
    // Counting starts at 1, so the text opens with 1 to 9 and then 0, and the last digit, at i =
    // 10 000, is 0 again. The text holds no spaces, yet splitKeys turns it into 10 000 separate
    // key presses.
    std::string typed;
    for (int i = 1; i <= 10'000; ++i) {
        typed += static_cast<char>('0' + i % 10);
    }
    return typed;
}();
// Parentheses pick the constructor taking a count and a character; braces would try to make a list
// of characters. Typed after "0 ." and followed by 1, these zeros give 1E-10001, which is too
// small for a double and so is expected to read as 0.
const std::string kLongZeros(10'000, '0');
// A 1 and 399 zeros, past the largest double of about 1.8E+308. This and k300 are built at
// start-up in the order written, so both must stay above kOutOfRangeStarts, which copies them into
// its keys.
const std::string k400 = digits(400); // 1E+399, too large for a double
// Still finite when typed, so infinity arises from arithmetic: "* =" multiplies it by itself,
// 1E+598, which becomes inf. A following "- =" then takes inf from inf and leaves NaN.
const std::string k300 = digits(300); // 1E+299, whose square overflows

// Adds nothing to the gtest base; it only gives these cases a suite of their own with KeyCase as
// the parameter.
class TenThousandDigits : public ::testing::TestWithParam<KeyCase> {};
TEST_P(TenThousandDigits, AreKeptAndReadAsOverflow) { checkCase(GetParam()); }

// The expected values mostly follow floating-point rules for inf: inf * 0 and inf / inf are NaN,
// and 1 / inf is 0. Division by zero differs, since it shows a message and leaves dblResult at 0.
// A field that a case leaves out is not checked, while the display always is. Designated
// initialisers must keep the order of KeyCase's members, and the names must be unique within the
// suite.
INSTANTIATE_TEST_SUITE_P(
    Faults, TenThousandDigits,
    ::testing::Values(
        KeyCase{.keys = kLong,
                .display = kLong,
                .newNumber = false,
                .pending = false,
                .entering = true,
                .name = "AllKept"},
        KeyCase{.keys = kLong + " 0", .display = kLong + "0", .name = "OneMoreDigit"},
        KeyCase{.keys = kLong + " . 5",
                .display = kLong + ".5",
                .point = true,
                .name = "PointAndDigit"},
        KeyCase{.keys = kLong + " +/-", .display = "-Overflow", .name = "Sign"},
        KeyCase{.keys = kLong + " +/- +/-", .display = "Overflow", .name = "SignTwice"},
        // "+" reads -inf from the display; -inf + 1 stays -inf.
        KeyCase{.keys = kLong + " +/- + 1 =",
                .display = "-Overflow",
                .result = -kInf,
                .operand = 1,
                .op = M::Equals,
                .prevOp = M::Plus,
                .name = "SignPlusOne"},
        KeyCase{.keys = kLong + " +/- + 1 = =",
                .display = "-Overflow",
                .result = -kInf,
                .name = "SignPlusOneRepeated"},
        KeyCase{.keys = kLong + " +",
                .display = "Overflow",
                .result = kInf,
                .op = M::Plus,
                .pending = true,
                .name = "Plus"},
        KeyCase{
            .keys = kLong + " - 1 =", .display = "Overflow", .result = kInf, .name = "MinusOne"},
        KeyCase{.keys = kLong + " * 0 =",
                .display = "Not a number",
                .result = kNaN,
                .name = "TimesZero"},
        KeyCase{.keys = kLong + " / 0 =",
                .display = "Cannot Devide By Zero",
                .result = 0,
                .pending = false,
                .name = "DividedByZero"},
        KeyCase{.keys = kLong + " / " + kLong + " =",
                .display = "Not a number",
                .name = "DividedByItself"},
        KeyCase{.keys = "1 / " + kLong + " =",
                .display = "0",
                .result = 0,
                .operand = kInf,
                .newNumber = false,
                .name = "Reciprocal"},
        KeyCase{.keys = kLong + " Sqr", .display = "Overflow", .result = kInf, .name = "Root"},
        KeyCase{
            .keys = kLong + " +/- Sqr", .display = "Result is undefined", .name = "RootOfNegative"},
        // With nothing pending the percent key leaves a "0" that digits append to.
        KeyCase{.keys = kLong + " %",
                .display = "0",
                .newNumber = false,
                .pending = false,
                .name = "PercentOfNothing"},
        KeyCase{.keys = "5 + " + kLong + " %",
                .display = "Overflow",
                .operand = kInf,
                .op = M::Percent,
                .name = "PercentOf"},
        KeyCase{.keys = kLong + " MS",
                .display = kLong,
                .memory = kInf,
                .indicator = "M",
                .name = "Stored"},
        KeyCase{.keys = kLong + " M+ M+",
                .display = kLong,
                .memory = kInf,
                .indicator = "M",
                .name = "AddedToMemoryTwice"},
        KeyCase{.keys = kLong + " MS +/- M+",
                .display = "-Overflow",
                .memory = kNaN,
                .indicator = "M",
                .name = "OverflowMinusOverflowInMemory"},
        KeyCase{.keys = kLong + " CE",
                .display = "0",
                .result = 0,
                .pending = true,
                .name = "ClearEntry"},
        KeyCase{.keys = "0 . " + kLongZeros + " 1",
                .display = "0." + kLongZeros + "1",
                .name = "TinyKept"},
        KeyCase{.keys = "0 . " + kLongZeros + " 1 +/-", .display = "0", .name = "TinySign"},
        KeyCase{
            .keys = "0 . " + kLongZeros + " 1 +", .display = "0", .result = 0, .name = "TinyPlus"},
        KeyCase{.keys = kLong + " . 5 +/-",
                .display = "-Overflow",
                .separator = ",",
                .name = "PointAndSign_comma"},
        KeyCase{.keys = kLong + " . 5 +",
                .display = "Overflow",
                .result = kInf,
                .separator = "\xD9\xAB",
                .name = "PointAndPlus_arabicSeparator"}),
    KeyCaseName{});

// Where the out-of-range values sit: each case checks that its keys put them there.
const KeyCase kOutOfRangeStarts[] = {
    {.keys = k400, .display = k400, .result = 0, .name = "TypedOverflowInDisplay"},
    {.keys = k400 + " +/-", .display = "-Overflow", .name = "NegativeOverflowInDisplay"},
    {.keys = k300 + " * =",
     .display = "Overflow",
     .result = kInf,
     .op = M::Equals,
     .prevOp = M::Multiply,
     .name = "OverflowResult"},
    {.keys = k300 + " * = +/- +",
     .display = "-Overflow",
     .result = -kInf,
     .op = M::Plus,
     .name = "NegativeOverflowResultPending"},
    {.keys = k300 + " * = - =",
     .display = "Not a number",
     .result = kNaN,
     .op = M::Equals,
     .prevOp = M::Minus,
     .name = "NotANumberResult"},
    {.keys = k300 + " * = 5",
     .display = "5",
     .result = kInf,
     .operand = 1e299,
     .op = M::Equals,
     .name = "OverflowResultBehindTypedNumber"},
    {.keys = k400 + " +/- * 2",
     .display = "2",
     .result = -kInf,
     .op = M::Multiply,
     .name = "NegativeOverflowTimesTyped"},
    {.keys = "1 / " + k400 + " =",
     .display = "0",
     .result = 0,
     .operand = kInf,
     .prevOp = M::Divide,
     .name = "OverflowOperand"},
    {.keys = "1 / " + k400 + " +/- =",
     .display = "0",
     .result = 0,
     .operand = -kInf,
     .name = "NegativeOverflowOperand"},
    {.keys = k300 + " * = - = MS C 1 + MR",
     .display = "Not a number",
     .result = 1,
     .operand = kNaN,
     .op = M::Plus,
     .name = "NotANumberOperand"},
    {.keys = "5 + " + k400 + " %",
     .display = "Overflow",
     .result = 5,
     .operand = kInf,
     .op = M::Percent,
     .prevOp = M::Plus,
     .name = "OverflowPercentage"},
    {.keys = "4 * " + k400 + " Sqr",
     .display = "Overflow",
     .result = kInf,
     .operand = kInf,
     .op = M::Sqr,
     .prevOp = M::Multiply,
     .name = "OverflowRootOperand"},
    {.keys = k400 + " MS C",
     .display = "0",
     .result = 0,
     .memory = kInf,
     .indicator = "M",
     .name = "OverflowInMemory"},
    {.keys = k400 + " +/- MS C 3",
     .display = "3",
     .memory = -kInf,
     .indicator = "M",
     .name = "NegativeOverflowInMemory"},
    {.keys = k300 + " * = - = MS C",
     .display = "0",
     .memory = kNaN,
     .indicator = "M",
     .name = "NotANumberInMemory"},
    {.keys = k400 + " MS +/- M+",
     .display = "-Overflow",
     .memory = kNaN,
     .indicator = "M",
     .name = "NotANumberInMemoryNegativeOverflowShown"},
    {.keys = k300 + " * = - =",
     .display = "Not a number",
     .result = kNaN,
     .separator = ",",
     .name = "NotANumberResult_comma"},
};

// What holds after every key, whatever came before.
::testing::AssertionResult keepsInvariants(const CalculatorState& state) {
    // Puts the whole state into the failure text, because the caller runs hundreds of key pairs
    // and adds only their captions to it.
    auto broken = [&](const char* what) {
        return ::testing::AssertionFailure() << what << " in " << ::testing::PrintToString(state);
    };
    if (state.display.empty()) {
        return broken("an empty display");
    }
    // "M" passes with whatever value is stored, NaN included. An empty indicator demands a memory
    // of exactly 0, and a NaN there fails, as it is not equal to 0.
    if (state.indicator != "M" && !(state.indicator.empty() && state.dblMemory == 0)) {
        return broken("an indicator that is neither \"M\" nor \"\" with an empty memory");
    }
    // Percent may stand only in varOperation: "5 + 1E+399 %", typed out in digits, leaves Percent
    // there and Plus as the previous operation.
    if (state.varPrevOperation == M::Percent) {
        return broken("\"%\" as the previous operation");
    }
    // Later keys take their number from the display text, so "Overflow" has to turn back into inf
    // for a calculation to go on correctly. For a display other than the three texts below, the
    // value read is not judged.
    const double read = ReadDisplay(state);
    if ((state.display == "Overflow" && read != kInf) ||
        (state.display == "-Overflow" && read != -kInf) ||
        (state.display == "Not a number" && !std::isnan(read))) {
        return broken("an out-of-range text that does not read back as its value");
    }
    // A leftover inf or NaN also fails here, since both differ from 0. Memory is left out of the
    // check, so a message may appear while a number is stored.
    if (ShowsMessage(state) &&
        (state.dblResult != 0 || state.dblOperand != 0 || state.blnPending)) {
        return broken("a message without the reset of the calculation");
    }
    return ::testing::AssertionSuccess();
}

// Both tests below run for each start, so a start is first checked by itself and then used for the
// key pairs.
class OutOfRange : public ::testing::TestWithParam<KeyCase> {};

// Without this check, a start whose keys no longer led to the out-of-range value would let the
// pair test pass while trying only ordinary numbers.
TEST_P(OutOfRange, StartIsReached) { checkCase(GetParam()); }

// Every key, and every key after it, completes and keeps the invariants; C then brings back the
// load state with the memory kept.
TEST_P(OutOfRange, EveryPairOfKeysCompletesAndClearRecovers) {
    // The start keys, often hundreds of digits, are pressed once here; the loops below copy the
    // result instead of typing them again.
    const CalculatorState start = runKeys(GetParam().keys, GetParam().separator);
    const KeyInfo* clear = keyByCaption("C");
    // ASSERT leaves the test at once, which matters because the loops call through this pointer.
    ASSERT_NE(clear, nullptr);
    // With the table's 25 keys this makes 625 pairs for each start, the same key twice included.
    for (const KeyInfo& first : keyTable()) {
        for (const KeyInfo& second : keyTable()) {
            // A fresh copy for each pair, so that nothing from the previous pair or its C key
            // carries over.
            CalculatorState state = start;
            first.operation(state);
            // Checked before the second key as well, because that key could repair a broken state
            // and hide it.
            ASSERT_TRUE(keepsInvariants(state)) << "after the key " << first.caption;
            second.operation(state);
            ASSERT_TRUE(keepsInvariants(state))
                << "after the keys " << first.caption << " " << second.caption;
            // The separator must be passed on, since sameState compares it too and one of the
            // starts uses a comma.
            CalculatorState expected(GetParam().separator);
            // Memory and indicator are taken after the two keys but before C is pressed. Copied
            // afterwards, they would match even if C had wiped the memory.
            expected.dblMemory = state.dblMemory;
            expected.indicator = state.indicator;
            clear->operation(state);
            // Uses sameState rather than ==, because the memory kept here may be NaN, which ==
            // would report as a difference.
            ASSERT_TRUE(sameState(state, expected))
                << "C after the keys " << first.caption << " " << second.caption;
        }
    }
}

// Each entry's name ends the test name, as in Faults/OutOfRange.StartIsReached/OverflowResult, so
// a new entry needs a name not yet used in the list.
INSTANTIATE_TEST_SUITE_P(Faults, OutOfRange, ::testing::ValuesIn(kOutOfRangeStarts), KeyCaseName{});

} // namespace
} // namespace orvik::test
