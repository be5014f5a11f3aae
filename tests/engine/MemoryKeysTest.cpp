// The memory keys MC, MR, MS and M+.
#include "KeySequence.h"

#include <gtest/gtest.h>

namespace orvik::test {
namespace {

using M = Marker;

// Presses sequences of calculator keys and checks the display, the memory, its indicator and the
// calculation flags that result. Table rows give a key string with the fields expected at its end,
// and one parameterized body checks them all. The plain tests further down take a state reached by
// a prefix, press one more key and compare before with after, which covers rules that hold across
// many states. A row reads from left to right: in "4 MS 6 M+ MR", 4 is stored, 6 replaces it in
// the display, M+ makes the memory 10 and MR shows 10.
class MemoryKeys : public ::testing::TestWithParam<KeyCase> {};
// The five tables below all run through this one body. GoogleTest puts the table's name in front
// of the suite's, as in MemoryClear/MemoryKeys, so the plain TEST cases can use the name
// MemoryKeys without clashing with the fixture.
TEST_P(MemoryKeys, LeaveTheDisplayAndFields) { checkCase(GetParam()); }

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    MemoryClear, MemoryKeys,
    ::testing::Values(
        KeyCase{.keys = "4 MS MC", .display = "4", .memory = 0, .indicator = ""},
        KeyCase{.keys = "MC", .display = "0", .memory = 0, .newNumber = true, .pending = false,
                .indicator = ""},
        KeyCase{.keys = "4 MS MC MR", .display = "0", .memory = 0},
        KeyCase{.keys = "5 M+ 5 +/- M+ MC", .display = "-5", .memory = 0, .indicator = ""}),
    KeyCaseName{});
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    MemoryRecall, MemoryKeys,
    ::testing::Values(
        // With an operation pending, the recalled number is the right operand.
        KeyCase{.keys = "2 MS C 5 + MR", .display = "2", .result = 5, .operand = 2, .memory = 2,
                .op = M::Plus, .newNumber = false, .pending = true, .entering = false,
                .indicator = "M"},
        KeyCase{.keys = "2 MS C 5 + MR =", .display = "7"},
        KeyCase{.keys = "2 MS C 5 + MR 4 =", .display = "9"},
        KeyCase{.keys = "2 MS C 5 + 3 MR", .display = "2", .operand = 2, .newNumber = false,
                .pending = true, .entering = true},
        KeyCase{.keys = "2 MS C 5 + 3 MR 4", .display = "24"},
        KeyCase{.keys = "2 MS C 5 + 3 MR 4 =", .display = "29"},
        KeyCase{.keys = "2 MS C 5 + CE MR", .display = "2", .operand = 2, .newNumber = true,
                .entering = false},
        KeyCase{.keys = "2 MS C 5 + CE MR 4 =", .display = "9"},
        KeyCase{
            .keys = "3 MS 2 + 3 = MR", .display = "3", .result = 5, .operand = 3, .op = M::Equals},
        KeyCase{.keys = "3 MS 2 + 3 = MR =", .display = "8"},
        KeyCase{.keys = "2 MS C 5 * MR +", .display = "10"},
        // With nothing pending, it is the left operand, and blnPending becomes True.
        KeyCase{.keys = "7 MS C MR", .display = "7", .result = 7, .operand = 0, .memory = 7,
                .op = M::None, .newNumber = false, .pending = true, .entering = false,
                .indicator = "M"},
        KeyCase{.keys = "7 MS C MR + 3 =", .display = "3"},
        KeyCase{.keys = "5 MS C MR", .display = "5", .indicator = "M"},
        KeyCase{.keys = "MR", .display = "0", .result = 0, .op = M::None, .newNumber = false,
                .pending = true, .entering = false, .indicator = ""},
        KeyCase{.keys = "MR 5 + 3 =", .display = "53"},
        KeyCase{.keys = "4 MS 5 MR", .display = "4", .result = 4, .newNumber = false,
                .pending = true, .entering = false},
        KeyCase{.keys = "4 MS 5 MR 6", .display = "6", .entering = true},
        KeyCase{.keys = "4 MS MR", .display = "4", .newNumber = false, .pending = true,
                .entering = false},
        KeyCase{.keys = "5 / 0 = MR", .display = "0", .result = 0, .pending = true},
        KeyCase{.keys = "4 MS 1 . MR", .display = "4", .point = true},
        KeyCase{.keys = "1 . 5 MS C MR", .display = "1,5", .result = 1.5, .separator = ","},
        KeyCase{.keys = "1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 MS C MR",
                .display = "1.23456789012346E+15", .result = 1234567890123456.0}),
    KeyCaseName{});
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    MemoryStore, MemoryKeys,
    ::testing::Values(
        KeyCase{.keys = "MS", .display = "0", .memory = 0, .newNumber = true, .pending = false,
                .entering = false, .indicator = ""},
        KeyCase{.keys = "4 MS", .display = "4", .memory = 4, .newNumber = true, .pending = false,
                .entering = false, .point = false, .indicator = "M"},
        KeyCase{.keys = "4 MS 6", .display = "6", .memory = 4},
        KeyCase{.keys = "5 MS 0 MS", .display = "0", .memory = 0, .indicator = ""},
        KeyCase{
            .keys = "5 / 0 = MS", .display = "Cannot Devide By Zero", .memory = 0, .indicator = ""},
        KeyCase{.keys = "5 MS 4 +/- Sqr MS", .display = "Result is undefined", .memory = 0,
                .indicator = ""},
        KeyCase{.keys = "1 . 5 MS", .display = "1.5", .memory = 1.5, .point = true},
        KeyCase{.keys = "1 . 5 + . MS", .display = "1.5.", .memory = 1.5, .indicator = "M"},
        KeyCase{.keys = "1 . 5 MS", .display = "1,5", .memory = 1.5, .separator = ","},
        KeyCase{.keys = "5 +/- MS", .display = "-5", .memory = -5, .indicator = "M"},
        // blnPending follows the markers alone.
        KeyCase{.keys = "5 + 3 MS", .display = "3", .result = 5, .memory = 3, .op = M::Plus,
                .newNumber = true, .pending = true, .entering = false, .indicator = "M"},
        KeyCase{.keys = "5 + 3 MS 4 =", .display = "9", .memory = 3},
        KeyCase{.keys = "5 + 3 MS =", .display = "8"},
        KeyCase{.keys = "CE 5 MS", .display = "5", .pending = false, .entering = false},
        KeyCase{.keys = "CE 5 MS + 3 =", .display = "8"},
        KeyCase{.keys = "7 MS C MR MS", .display = "7", .result = 7, .pending = false},
        KeyCase{.keys = "5 / 0 + = 3 MS", .display = "3", .op = M::None, .prevOp = M::None,
                .pending = false},
        KeyCase{.keys = "5 / 0 + = 3 MS + 4 =", .display = "7"},
        KeyCase{.keys = "4 - 9 = Sqr 5 MS", .display = "5", .op = M::None, .prevOp = M::Minus,
                .newNumber = true, .pending = true, .entering = false},
        KeyCase{.keys = "4 - 9 = Sqr 5 MS + 3 =", .display = "3"},
        KeyCase{.keys = "2 + 3 = 7 MS", .display = "7", .op = M::Equals, .pending = true},
        // A zero store keeps blnPending and blnEntering.
        KeyCase{.keys = "CE MS", .display = "0", .memory = 0, .newNumber = true, .pending = true,
                .indicator = ""},
        KeyCase{.keys = "5 + 0 . MS", .display = "0.", .memory = 0, .newNumber = true,
                .pending = true, .entering = true, .indicator = ""},
        KeyCase{.keys = "5 + 0 . MS 3 =", .display = "8"},
        KeyCase{.keys = "4 MS 0 . MS", .display = "0.", .memory = 0, .pending = false,
                .entering = true, .indicator = ""}),
    KeyCaseName{});
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    MemoryAdd, MemoryKeys,
    ::testing::Values(
        KeyCase{.keys = "5 M+", .display = "5", .memory = 5, .newNumber = true, .pending = false,
                .entering = true, .indicator = "M"},
        KeyCase{.keys = "4 MS 6 M+ MR", .display = "10", .memory = 10, .indicator = "M"},
        KeyCase{.keys = "5 M+ 5 +/- M+", .display = "-5", .memory = 0, .indicator = "M"},
        KeyCase{.keys = "5 M+ 5 +/- M+ MR", .display = "0", .memory = 0, .indicator = "M"},
        KeyCase{.keys = "5 M+ 3", .display = "3", .newNumber = false, .entering = true},
        KeyCase{.keys = "2 + 3 = M+", .display = "5", .memory = 5, .op = M::Equals,
                .newNumber = true, .pending = true, .entering = true, .indicator = "M"},
        KeyCase{.keys = "2 + 3 = M+ 0", .display = "0", .newNumber = true, .entering = true},
        KeyCase{.keys = "2 + 3 = M+ 0 7", .display = "7"},
        KeyCase{.keys = "5 + 3 M+", .display = "3", .result = 5, .memory = 3, .op = M::Plus,
                .newNumber = true, .pending = true, .entering = true, .indicator = "M"},
        KeyCase{.keys = "5 + 3 M+ 4 =", .display = "9"},
        KeyCase{.keys = "5 + 3 M+ =", .display = "8"},
        KeyCase{.keys = "CE 5 M+", .display = "5", .pending = true},
        KeyCase{.keys = "1 . 5 M+ M+", .display = "1.5", .memory = 3, .point = true},
        KeyCase{.keys = "1 . 5 M+ M+", .display = "1,5", .memory = 3, .separator = ","},
        KeyCase{.keys = "1 . 5 + . M+", .display = "1.5.", .memory = 1.5}),
    KeyCaseName{});
// clang-format on

// The memory survives C, CE and both resets.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Survives, MemoryKeys,
    ::testing::Values(
        KeyCase{.keys = "5 MS C", .display = "0", .memory = 5, .indicator = "M"},
        KeyCase{.keys = "5 MS CE", .display = "0", .memory = 5, .indicator = "M"},
        KeyCase{.keys = "5 MS 8 / 0 =", .display = "Cannot Devide By Zero", .memory = 5,
                .indicator = "M"},
        KeyCase{.keys = "5 MS 4 +/- Sqr", .display = "Result is undefined", .memory = 5,
                .indicator = "M"},
        KeyCase{.keys = "5 MS 4 - 9 = Sqr", .display = "Result is undefined", .memory = 5,
                .indicator = "M"},
        KeyCase{
            .keys = "5 MS 8 / 0 = MR", .display = "5", .result = 5, .pending = true},
        KeyCase{.keys = "5 MS 2 + 3 = 200 + 10 % = 16 Sqr", .display = "4", .memory = 5,
                .indicator = "M"}),
    KeyCaseName{});
// clang-format on

// M+ of a display that reads 0 changes nothing at all; so does MC on an empty memory.
TEST(MemoryKeys, ChangeNothingElse) {
    // A display reads 0 in several ways here: untouched, typed as 0 or "0.", computed by "2 - 2
    // =", or holding one of the two error messages. "5 MS 0" and "5 MS 0 ." matter because the
    // memory is 5 at that point, so they show that M+ also leaves a filled memory and its "M"
    // alone.
    for (const char* prefix : {"", "0", "5 MS 0", "5 / 0 =", "4 +/- Sqr", "5 + 0", "5 + 0 .", "CE",
                               "2 - 2 =", "5 MS 0 ."}) {
        // The std::string is needed because two C strings cannot be joined with +. The trace names
        // the failing prefix, which the comparison alone would not do.
        SCOPED_TRACE(std::string(prefix) + " then M+");
        // The prefix runs once and its state is copied, so both sides share the same history and a
        // difference can come only from the last key.
        const CalculatorState before = runKeys(prefix);
        CalculatorState after = before;
        pressKeys(after, "M+");
        // Comparing the whole state also catches flag changes. After "5 + 0" blnNewNumber is
        // False, and an M+ that really adds sets it, as the row "5 + 3 M+" shows, so treating 0 as
        // an ordinary addend would fail here although the sum stays the same.
        EXPECT_EQ(after, before);
    }
    // None of these prefixes stores anything, so the memory is already 0 and the indicator already
    // "". They leave other things in progress instead: a right operand being typed, a finished "="
    // and a typed point.
    for (const char* prefix : {"", "5 + 3", "2 + 3 =", "1 ."}) {
        SCOPED_TRACE(std::string(prefix) + " then MC");
        const CalculatorState before = runKeys(prefix);
        CalculatorState after = before;
        pressKeys(after, "MC");
        // After "2 + 3 =" this includes the operand 3 and the previous marker Plus, so MC must not
        // disturb the finished calculation.
        EXPECT_EQ(after, before);
    }
}

// MC clears the memory and its indicator, and nothing else.
TEST(MemoryKeys, ClearTouchesOnlyTheMemory) {
    // Each prefix ends with the indicator at "M". In the last one 5 + -5 brings the memory back to
    // 0 while the "M" stays, so there MC has only the indicator left to clear.
    for (const char* prefix : {"4 MS", "4 MS 5 + 3", "4 MS 2 + 3 =", "4 M+ 1 .", "5 M+ 5 +/- M+"}) {
        SCOPED_TRACE(prefix);
        CalculatorState state = runKeys(prefix);
        // The copy has to be taken before MC is pressed, because pressKeys changes state in place.
        CalculatorState expected = state;
        // These two assignments are the complete list of permitted changes. Any other field that
        // MC touches makes the final comparison fail.
        expected.dblMemory = 0;
        expected.indicator = "";
        pressKeys(state, "MC");
        EXPECT_EQ(state, expected);
    }
}

// The memory keys never change blnPoint or the markers.
TEST(MemoryKeys, LeaveThePointAndTheMarkers) {
    // Each prefix ends with a typed point, so blnPoint is set and a key that cleared it would be
    // noticed. "2 + 3 = 1 ." also has both markers filled, with Equals in force and Plus before
    // it.
    for (const char* prefix : {"1 .", "4 MS 1 .", "2 + 1 .", "2 + 3 = 1 .", "CE 1 .", ". "}) {
        for (const char* key : {"MC", "MR", "MS", "M+"}) {
            SCOPED_TRACE(std::string(prefix) + " then " + key);
            const CalculatorState before = runKeys(prefix);
            CalculatorState after = before;
            pressKeys(after, key);
            // The flag stays set even when MR replaces the display: "4 MS 1 . MR" shows "4" with
            // blnPoint still True, so a following point key is ignored.
            EXPECT_EQ(after.blnPoint, before.blnPoint);
            // Fields are compared one by one because the rest of the state may change here. MS
            // after "4 MS 1 .", for example, replaces the stored 4 with 1.
            EXPECT_EQ(after.varOperation, before.varOperation);
            EXPECT_EQ(after.varPrevOperation, before.varPrevOperation);
        }
    }
}

// Whenever the indicator is "", the memory is 0.
TEST(MemoryKeys, AnEmptyIndicatorMeansAZeroMemory) {
    // The rule runs in one direction only, since "5 M+ 5 +/- M+" leaves a memory of 0 under an
    // "M". The sequences reach an empty indicator by storing 0, storing a message, clearing, or
    // adding 0 to an empty memory.
    for (const char* keys : {"MS", "5 MS 0 MS", "5 M+ MC", "5 / 0 = MS", "M+", "4 MS MC M+",
                             "5 M+ 5 +/- M+ MC", "0 . MS"}) {
        const CalculatorState state = runKeys(keys);
        // The condition skips sequences that end with "M". "4 MS MC M+" is one: MC leaves 4 in the
        // display, so M+ puts 4 back into the memory.
        if (state.indicator.empty()) {
            EXPECT_EQ(state.dblMemory, 0) << keys;
        }
        // This check stands outside the condition so that every sequence is tested by it, and it
        // limits the indicator to two values. The key string is added to the message because this
        // loop sets no trace.
        EXPECT_TRUE(state.indicator.empty() || state.indicator == "M") << keys;
    }
}

} // namespace
} // namespace orvik::test
