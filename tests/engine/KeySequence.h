// Shared helpers of the engine tests: running a key sequence by captions from a fresh state, and
// cases that name only the state fields they check.
#pragma once

#include "CalculatorState.h"
#include "KeyTable.h"
#include "KeyWords.h"
#include "SharedSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iomanip>
#include <limits>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace orvik {

// gtest prints a state (and so a failing equality of two states) field by field.
inline void PrintTo(const CalculatorState& state, std::ostream* out) {
    *out << "{display \"" << state.display << "\", indicator \"" << state.indicator
         << "\", dblResult " << state.dblResult << ", dblOperand " << state.dblOperand
         << ", dblMemory " << state.dblMemory << ", varOperation \""
         << markerText(state.varOperation) << "\", varPrevOperation \""
         << markerText(state.varPrevOperation) << "\", blnNewNumber " << state.blnNewNumber
         << ", blnPending " << state.blnPending << ", blnEntering " << state.blnEntering
         << ", blnPoint " << state.blnPoint << ", separator \"" << state.decimalSeparator << "\"}";
}

inline void PrintTo(Marker marker, std::ostream* out) { *out << '"' << markerText(marker) << '"'; }

} // namespace orvik

namespace orvik::test {

// Presses the keys of `sequence` on `state`, each through `keyByCaption`. An unknown caption fails
// the test and is skipped.
inline void pressKeys(CalculatorState& state, std::string_view sequence) {
    for (const std::string& caption : splitKeys(sequence)) {
        const KeyInfo* key = keyByCaption(caption);
        if (key == nullptr || key->operation == nullptr) {
            ADD_FAILURE() << "no key with the caption \"" << caption << "\" in \"" << sequence
                          << '"';
            continue;
        }
        key->operation(state);
    }
}

// The state after `sequence`, pressed from the load state of a window whose locale writes
// `decimalSeparator`.
inline CalculatorState runKeys(std::string_view sequence, std::string decimalSeparator = ".") {
    CalculatorState state(std::move(decimalSeparator));
    pressKeys(state, sequence);
    return state;
}

// `count` digit keys: `first` then `count - 1` times `rest`, as one word of a sequence.
inline std::string digits(std::size_t count, char first = '1', char rest = '0') {
    if (count == 0) {
        return {};
    }
    return first + std::string(count - 1, rest);
}

// A double field matches when both are NaN, equal (infinities and zeros of either sign too), or
// finite and within a few units in the last place of each other.
inline ::testing::AssertionResult sameDouble(const char* field, double expected, double actual) {
    const bool same =
        (std::isnan(expected) && std::isnan(actual)) || expected == actual ||
        (std::isfinite(expected) && std::isfinite(actual) &&
         std::fabs(expected - actual) <= 4 * std::numeric_limits<double>::epsilon() *
                                             std::max(std::fabs(expected), std::fabs(actual)));
    if (same) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << std::setprecision(17) << field << " is " << actual << ", expected " << expected;
}

// One case of a key test: the keys, the display after the last key, and the fields it checks.
// Cases are written with designated initialisers, so each names only what matters to it.
struct KeyCase {
    std::string keys;
    std::string display;
    std::optional<double> result{};  // dblResult
    std::optional<double> operand{}; // dblOperand
    std::optional<double> memory{};  // dblMemory
    std::optional<Marker> op{};      // varOperation
    std::optional<Marker> prevOp{};  // varPrevOperation
    std::optional<bool> newNumber{}; // blnNewNumber
    std::optional<bool> pending{};   // blnPending
    std::optional<bool> entering{};  // blnEntering
    std::optional<bool> point{};     // blnPoint
    std::optional<std::string> indicator{};
    std::string separator = ".";
    std::string name{}; // the test's name; made from the keys when empty
};

// A case shows as its keys, shortened, beside its name; what it expected shows where it fails.
inline void PrintTo(const KeyCase& c, std::ostream* out) {
    constexpr std::size_t kShown = 24;
    *out << "keys \"" << (c.keys.size() > kShown ? c.keys.substr(0, kShown - 3) + "..." : c.keys)
         << '"';
    if (c.separator != ".") {
        *out << " with separator \"" << c.separator << '"';
    }
}

// Checks every field that `expected` names on `state`.
inline void expectFields(const CalculatorState& state, const KeyCase& expected) {
    EXPECT_EQ(state.display, expected.display) << "display";
    if (expected.result) {
        EXPECT_TRUE(sameDouble("dblResult", *expected.result, state.dblResult));
    }
    if (expected.operand) {
        EXPECT_TRUE(sameDouble("dblOperand", *expected.operand, state.dblOperand));
    }
    if (expected.memory) {
        EXPECT_TRUE(sameDouble("dblMemory", *expected.memory, state.dblMemory));
    }
    if (expected.op) {
        EXPECT_EQ(markerText(state.varOperation), markerText(*expected.op)) << "varOperation";
    }
    if (expected.prevOp) {
        EXPECT_EQ(markerText(state.varPrevOperation), markerText(*expected.prevOp))
            << "varPrevOperation";
    }
    if (expected.newNumber) {
        EXPECT_EQ(state.blnNewNumber, *expected.newNumber) << "blnNewNumber";
    }
    if (expected.pending) {
        EXPECT_EQ(state.blnPending, *expected.pending) << "blnPending";
    }
    if (expected.entering) {
        EXPECT_EQ(state.blnEntering, *expected.entering) << "blnEntering";
    }
    if (expected.point) {
        EXPECT_EQ(state.blnPoint, *expected.point) << "blnPoint";
    }
    if (expected.indicator) {
        EXPECT_EQ(state.indicator, *expected.indicator) << "memory indicator";
    }
}

// Presses the keys of `expected` from the load state and checks what they leave.
inline void checkCase(const KeyCase& expected) {
    SCOPED_TRACE("keys \"" + expected.keys + "\", separator \"" + expected.separator + "\"");
    expectFields(runKeys(expected.keys, expected.separator), expected);
}

// A test name made of the keys (nameOfKeys) and the separator when it is not ".".
inline std::string nameOfKeys(const std::string& keys, const std::string& separator) {
    std::string name = nameOfKeys(keys);
    if (separator == ",") {
        name += "_comma";
    } else if (separator != ".") {
        name += "_otherSeparator";
    }
    return name;
}

// A text as part of a test name: "1.5E-07" becomes "1Pt5EMinus07", and a character four or more
// times in a row one word, "0x38", so that a long number reads short; at most 40 characters.
inline std::string nameOfText(std::string_view text) {
    constexpr std::size_t kShortestRun = 4;
    std::string name;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const std::size_t run = std::min(text.find_first_not_of(c, i), text.size()) - i;
        std::string word;
        if (std::isalnum(static_cast<unsigned char>(c)))
            word = c;
        else if (c == '.')
            word = "Pt";
        else if (c == ',')
            word = "Comma";
        else if (c == '-')
            word = "Minus";
        else if (c == '+')
            word = "Plus";
        else if (c == ' ')
            word = "_";
        else
            word = "x";
        if (run >= kShortestRun) {
            name += word + "x" + std::to_string(run) + "_";
        } else {
            for (std::size_t n = 0; n < run; ++n) {
                name += word;
            }
        }
        i += run;
    }
    while (!name.empty() && name.back() == '_') {
        name.pop_back();
    }
    if (name.size() > 40) {
        name = name.substr(0, 37) + "etc";
    }
    return name.empty() ? "Empty" : name;
}

// The name generator of INSTANTIATE_TEST_SUITE_P for a list of KeyCase values.
struct KeyCaseName {
    std::string operator()(const ::testing::TestParamInfo<KeyCase>& info) const {
        return info.param.name.empty() ? nameOfKeys(info.param.keys, info.param.separator)
                                       : info.param.name;
    }
};

// Two states are the same when every field is, a NaN matching a NaN (operator== tells them apart).
inline ::testing::AssertionResult sameState(const CalculatorState& actual,
                                            const CalculatorState& expected) {
    const auto sameNumber = [](double a, double b) {
        return a == b || (std::isnan(a) && std::isnan(b));
    };
    const bool same =
        actual.display == expected.display && actual.indicator == expected.indicator &&
        sameNumber(actual.dblResult, expected.dblResult) &&
        sameNumber(actual.dblOperand, expected.dblOperand) &&
        sameNumber(actual.dblMemory, expected.dblMemory) &&
        actual.varOperation == expected.varOperation &&
        actual.varPrevOperation == expected.varPrevOperation &&
        actual.blnNewNumber == expected.blnNewNumber && actual.blnPending == expected.blnPending &&
        actual.blnEntering == expected.blnEntering && actual.blnPoint == expected.blnPoint &&
        actual.decimalSeparator == expected.decimalSeparator;
    if (same) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the state is\n  " << ::testing::PrintToString(actual)
                                         << "\nexpected\n  " << ::testing::PrintToString(expected);
}

// The check of a key that must change nothing but `blnPoint`, which it sets False: `key` pressed
// after `prefix` leaves the state exactly as before, but for that flag.
inline void expectOnlyPointCleared(std::string_view prefix, std::string_view key) {
    SCOPED_TRACE("keys \"" + std::string(prefix) + "\" then \"" + std::string(key) + '"');
    CalculatorState state = runKeys(prefix);
    CalculatorState expected = state;
    expected.blnPoint = false;
    pressKeys(state, key);
    EXPECT_TRUE(sameState(state, expected));
}

} // namespace orvik::test
