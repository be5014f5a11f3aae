// The shared steps: how numbers are shown and read, which texts are messages, and what each step
// that changes the state leaves in every field; the load state and how markers are written.
#include "KeySequence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace orvik::test {
namespace {

// Used as the value of a row, with either sign, for what shows as "Overflow" and "-Overflow".
constexpr double kInf = std::numeric_limits<double>::infinity();
// Rows that hold this value can't be checked with ==, since NaN differs from itself; the table
// tests below go through sameDouble and sameState for that reason.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// ---------------------------------------------------------------------------------------------
// The load state

TEST(LoadState, ShowsZeroWithNothingPendingOrInMemory) {
    // A state built without arguments is what C is measured against in other tests, so a changed
    // default here changes what those tests expect too.
    const CalculatorState state;
    EXPECT_EQ(state.display, "0");
    EXPECT_EQ(state.indicator, "");
    EXPECT_EQ(state.dblResult, 0);
    EXPECT_EQ(state.dblOperand, 0);
    EXPECT_EQ(state.dblMemory, 0);
    EXPECT_EQ(state.varOperation, Marker::None);
    EXPECT_EQ(state.varPrevOperation, Marker::None);
    // While this flag is set, a digit replaces the 0 shown. Where it is false the digit is
    // appended instead: "5 % 7" leaves the flag false and shows "07".
    EXPECT_TRUE(state.blnNewNumber);
    EXPECT_FALSE(state.blnPending);
    EXPECT_FALSE(state.blnEntering);
    EXPECT_FALSE(state.blnPoint);
    EXPECT_EQ(state.decimalSeparator, ".");
}

TEST(LoadState, KeepsTheGivenSeparator) {
    const CalculatorState state(",");
    EXPECT_EQ(state.decimalSeparator, ",");
    EXPECT_EQ(state.display, "0");
    // Running no keys gives the same state, so a key sequence with a "," separator starts from
    // exactly these fields. No field is NaN here, which lets == do the comparison.
    EXPECT_EQ(state, runKeys("", ","));
}

// A marker is written as the caption of the key that puts it in force; no marker, as "".
TEST(MarkerText, IsTheCaptionOfTheKeyThatPutsItInForce) {
    // The load state has no marker in force, which makes it the case for the empty text.
    EXPECT_EQ(markerText(CalculatorState().varOperation), "");
    // A 16 is typed first so that each key has a number to work on. For "Sqr" it must not be
    // negative: the root of a negative number ends in a reset that leaves no marker, and the
    // expected caption would be missing.
    for (const char* caption : {"+", "-", "*", "/", "=", "Sqr"}) {
        EXPECT_EQ(markerText(runKeys(std::string("16 ") + caption).varOperation), caption)
            << "16 then " << caption;
    }
    // With nothing pending "%" only shows 0; with an operation pending it puts itself in force.
    EXPECT_EQ(markerText(runKeys("16 + 5 %").varOperation), "%");
}

// ---------------------------------------------------------------------------------------------
// ShowNumber: what C's "%.15G" writes, with the user's separator

struct ShowCase {
    // The number handed to ShowNumber at full precision; the text below it holds at most 15
    // significant digits of it.
    double value;
    std::string text;
    // Most rows use the point, so the default lets them give just a value and a text.
    std::string separator = ".";
};

// GoogleTest finds this function through the namespace of ShowCase, so it has to stay beside the
// type. Without it a failing row would be printed as raw bytes. Seventeen digits tell any two
// doubles apart: 0.1 + 0.2 prints as 0.30000000000000004, although ShowNumber writes "0.3" for it.
void PrintTo(const ShowCase& c, std::ostream* out) {
    // The longest text "%.17g" gives a double is 24 characters, as in -1.7976931348623157e+308, so
    // 64 bytes leave ample room.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", c.value);
    *out << "ShowNumber(" << buffer << ", \"" << c.separator << "\") = \"" << c.text << '"';
}

// The suite has its own name, ShowNumberTable, because the plain tests further down are registered
// under ShowNumber.
class ShowNumberTable : public ::testing::TestWithParam<ShowCase> {};

// "3_0Comma5_comma": the case's index, the expected text and the separator.
std::string showCaseName(const ::testing::TestParamInfo<ShowCase>& info) {
    // The index comes first because texts repeat within a table: 0 and -0.0 both show "0", and
    // GoogleTest rejects two tests of the same name. The parentheses around the choice are needed,
    // since + binds tighter than ?: and would otherwise become part of the condition.
    return std::to_string(info.index) + "_" + nameOfText(info.param.text) +
           (info.param.separator == "."   ? ""
            : info.param.separator == "," ? "_comma"
                                          : "_other");
}

// Both overloads are held to the same row, so they can't drift apart.
TEST_P(ShowNumberTable, WritesTheDisplayForm) {
    const ShowCase& c = GetParam();
    EXPECT_EQ(ShowNumber(c.value, c.separator), c.text);
    // The overload for a state gets no separator of its own. The state is therefore built with the
    // row's separator, or the "," rows would be written with a point.
    CalculatorState state(c.separator);
    EXPECT_EQ(ShowNumber(state, c.value), c.text) << "the state's overload";
}

// Up to 15 digits an integer is written out in full, which makes 1e14 the last power of ten in
// plain form. Negative zero shows as "0", where printf would write "-0".
INSTANTIATE_TEST_SUITE_P(Integers, ShowNumberTable,
                         ::testing::Values(ShowCase{0, "0"}, ShowCase{-0.0, "0"}, ShowCase{1, "1"},
                                           ShowCase{-1, "-1"}, ShowCase{12, "12"},
                                           ShowCase{100, "100"}, ShowCase{1000000, "1000000"},
                                           ShowCase{1e14, "100000000000000"},
                                           ShowCase{999999999999999.0, "999999999999999"},
                                           ShowCase{-999999999999999.0, "-999999999999999"}),
                         showCaseName);

// Trailing zeros are dropped after the rounding: √2 to 15 digits is 1.41421356237310 and shows as
// "1.4142135623731". Rounding also takes away the noise of binary fractions, so 0.1 + 0.2 shows
// "0.3". With 15 digits before the point no fraction is left, and 123456789012345.6 rounds up to
// end in 6. The smallest power of ten still in plain form is 0.0001.
INSTANTIATE_TEST_SUITE_P(
    Fractions, ShowNumberTable,
    ::testing::Values(ShowCase{0.5, "0.5"}, ShowCase{-0.5, "-0.5"}, ShowCase{12.5, "12.5"},
                      ShowCase{-2.5, "-2.5"}, ShowCase{1.0 / 3, "0.333333333333333"},
                      ShowCase{2.0 / 3, "0.666666666666667"},
                      ShowCase{1.0 / 9, "0.111111111111111"},
                      ShowCase{std::sqrt(2.0), "1.4142135623731"},
                      ShowCase{std::sqrt(5.0), "2.23606797749979"}, ShowCase{0.1 + 0.2, "0.3"},
                      ShowCase{3 - 0.09, "2.91"}, ShowCase{1234567.5, "1234567.5"},
                      ShowCase{123456789012345.6, "123456789012346"}, ShowCase{0.0001, "0.0001"},
                      ShowCase{0.00012345678901234567, "0.000123456789012346"}),
    showCaseName);

// The form is chosen after rounding: 999999999999999.5 has 15 digits before the point, but rounds
// to 1E+15 and so takes an exponent. The exponent has at least two digits, as in "1E-05", and
// three where needed. The text for the largest double is rounded up, to 1.79769313486232E+308,
// which is itself beyond the double range; such a text no longer reads back as a finite number.
INSTANTIATE_TEST_SUITE_P(
    ExponentForm, ShowNumberTable,
    ::testing::Values(ShowCase{1e15, "1E+15"}, ShowCase{-1e15, "-1E+15"}, ShowCase{1e16, "1E+16"},
                      ShowCase{999999999999999.5, "1E+15"}, ShowCase{1e100, "1E+100"},
                      ShowCase{123456789012345678.0, "1.23456789012346E+17"},
                      ShowCase{12345678901234567890.0, "1.23456789012346E+19"},
                      ShowCase{-12345678901234567890.0, "-1.23456789012346E+19"},
                      ShowCase{1e-5, "1E-05"}, ShowCase{1.5e-7, "1.5E-07"},
                      ShowCase{-1e-10, "-1E-10"},
                      ShowCase{0.0000999999999999999, "9.99999999999999E-05"},
                      ShowCase{std::numeric_limits<double>::max(), "1.79769313486232E+308"},
                      ShowCase{std::numeric_limits<double>::min(), "2.2250738585072E-308"},
                      ShowCase{std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"}),
    showCaseName);

// These are the calculator's own words, where printf would write INF or NAN. Infinity keeps its
// sign but NaN does not: negating a NaN flips its sign bit, and the text stays the same. There is
// no decimal mark in them, so the separator makes no difference.
INSTANTIATE_TEST_SUITE_P(
    BeyondTheRange, ShowNumberTable,
    ::testing::Values(ShowCase{kInf, "Overflow"}, ShowCase{-kInf, "-Overflow"},
                      ShowCase{std::numeric_limits<double>::quiet_NaN(), "Not a number"},
                      ShowCase{-std::numeric_limits<double>::quiet_NaN(), "Not a number"},
                      ShowCase{kInf, "Overflow", ","}),
    showCaseName);

// Just the decimal mark changes with the separator. Whole numbers such as 1000000 and the exponent
// part stay as they are: 1.5e-7 becomes "1,5E-07".
INSTANTIATE_TEST_SUITE_P(
    CommaSeparator, ShowNumberTable,
    ::testing::Values(ShowCase{0, "0", ","}, ShowCase{-0.0, "0", ","}, ShowCase{0.5, "0,5", ","},
                      ShowCase{2.5, "2,5", ","}, ShowCase{-1.5, "-1,5", ","},
                      ShowCase{1234567.5, "1234567,5", ","}, ShowCase{1000000, "1000000", ","},
                      ShowCase{1.0 / 3, "0,333333333333333", ","}, ShowCase{1.5e-7, "1,5E-07", ","},
                      ShowCase{1e16, "1E+16", ","},
                      ShowCase{123456789012345678.0, "1,23456789012346E+17", ","}),
    showCaseName);

// A separator of more than one byte (U+066B ARABIC DECIMAL SEPARATOR) is written whole.
INSTANTIATE_TEST_SUITE_P(MultiByteSeparator, ShowNumberTable,
                         ::testing::Values(ShowCase{0.5, "0\u066B5", "\u066B"},
                                           ShowCase{12, "12", "\u066B"}),
                         showCaseName);

// Against the C library itself, over many doubles of every magnitude.
TEST(ShowNumber, AgreesWithPrintfFifteenG) {
    // The seed is fixed, so a failure comes back on the next run. The generator's output is laid
    // down by the standard but that of the distributions is not, so another standard library may
    // draw other values.
    std::mt19937_64 random(20240611);
    // The exponents reach past both ends of the double range, so that very small numbers with
    // reduced precision are drawn too. The price is that some draws come out as 0 or infinity.
    std::uniform_int_distribution<int> exponent(-330, 330);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<std::uint64_t> bits;
    // Counts the values really compared, since the loop skips some draws.
    int checked = 0;
    for (int i = 0; i < 20000; ++i) {
        double value;
        if (i % 2 == 0) {
            // Even rounds spread the values evenly over the powers of ten.
            value = mantissa(random) * std::pow(10.0, exponent(random));
        } else {
            // Odd rounds take any 64 bits as a double. This spreads the values over the binary
            // exponents and can also give a NaN or an infinity.
            const std::uint64_t pattern = bits(random);
            // Copying the bytes is the defined way to view an integer's bits as a double; reading
            // it through a cast pointer would break the aliasing rules.
            std::memcpy(&value, &pattern, sizeof value);
        }
        // Every third value is negated. Three and two share no factor, so both kinds of draw get
        // negative values.
        if (i % 3 == 0) {
            value = -value;
        }
        // ShowNumber departs from printf for these values: it has words of its own for infinity
        // and NaN, and writes negative zero without a sign. The tables above cover them.
        if (!std::isfinite(value) || value == 0) {
            continue;
        }
        char buffer[64];
        // The C library writes the decimal point of the current C locale, which is "." unless the
        // program sets another. That is why ShowNumber is called with "." for the comparison.
        std::snprintf(buffer, sizeof buffer, "%.15G", value);
        // ASSERT ends the test at the first difference, instead of reporting thousands when a rule
        // of the format is wrong.
        ASSERT_EQ(ShowNumber(value, "."), buffer) << "value " << std::setprecision(17) << value;
        ++checked;
    }
    // About one even draw in twenty falls outside the range, which leaves well over 19000 values.
    // A count of 15000 or less would mean that the loop skips far more than it should, and that
    // the agreement proves little.
    EXPECT_GT(checked, 15000);
}

// Small integers and short fractions, where the rounding to 15 digits matters most.
TEST(ShowNumber, AgreesWithPrintfOnShortNumbers) {
    for (int n = -2000; n <= 2000; ++n) {
        // The products carry small binary errors that 15 digits must hide: 3 * 0.1 is
        // 0.30000000000000004 and has to show "0.3". The scales from 1e13 to 1e15 lie around the
        // change to the exponent form: 9 * 1e14 is written out, 10 * 1e14 shows "1E+15". The scale
        // 1e-7 does the same at the small end.
        for (double scale : {1.0, 0.1, 0.01, 0.001, 1e-7, 1e7, 1e13, 1e14, 1e15}) {
            const double value = n * scale;
            if (value == 0) {
                continue;
            }
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%.15G", value);
            ASSERT_EQ(ShowNumber(value, "."), buffer) << "value " << std::setprecision(17) << value;
        }
    }
}

TEST(ShowNumber, NeverWritesABlankOrAGroupSeparator) {
    // Each value has at least five digits before the point, enough for a group separator to appear
    // if one were written.
    for (double value : {1234567.0, 1234567890123.0, -98765.4321, 1e14}) {
        for (const char* separator : {".", ","}) {
            const std::string text = ShowNumber(value, separator);
            EXPECT_EQ(text.find(' '), std::string::npos) << text;
            // The mark to look for is the one not in use: with "." a comma could only be a group
            // separator, and with "," a point could.
            EXPECT_EQ(text.find(std::string(separator) == "." ? ',' : '.'), std::string::npos)
                << text;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// ReadNumber and ReadDisplay

struct ReadCase {
    // The text is used twice: passed to ReadNumber directly, and placed in a display for
    // ReadDisplay.
    std::string text;
    // The exact double expected. For a text beyond the range this is infinity or 0, since such
    // texts are read and not refused.
    double value;
    std::string separator = ".";
};

// Some rows hold more than 400 digits, so a failure prints the first 20 characters. The value is
// printed with 17 digits, enough to show a difference in the last bit.
void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << "ReadNumber(\"" << (c.text.size() > 20 ? c.text.substr(0, 20) + "..." : c.text)
         << "\", \"" << c.separator << "\") = " << std::setprecision(17) << c.value;
}

class ReadNumberTable : public ::testing::TestWithParam<ReadCase> {};

// "3_1Pt5Pt": the case's index, the text read and the separator.
std::string readCaseName(const ::testing::TestParamInfo<ReadCase>& info) {
    // The index keeps the names apart where one text occurs twice, as each message does in its
    // table, once for each separator.
    return std::to_string(info.index) + "_" + nameOfText(info.param.text) +
           (info.param.separator == "."   ? ""
            : info.param.separator == "," ? "_comma"
                                          : "_other");
}

TEST_P(ReadNumberTable, ReadsTheLeadingNumber) {
    const ReadCase& c = GetParam();
    // sameDouble is needed for the rows that expect NaN, which == would fail even when the reading
    // is right.
    EXPECT_TRUE(sameDouble("ReadNumber", c.value, ReadNumber(c.text, c.separator)));
    // ReadDisplay takes both the text and the separator from the state, so both are set before the
    // call. The remaining fields keep their load values and play no part in the result.
    CalculatorState state(c.separator);
    state.display = c.text;
    EXPECT_TRUE(sameDouble("ReadDisplay", c.value, ReadDisplay(state)));
}

// Every number text that the keys leave in the display.
INSTANTIATE_TEST_SUITE_P(
    TypedNumbers, ReadNumberTable,
    ::testing::Values(ReadCase{"0", 0}, ReadCase{"7", 7}, ReadCase{"123", 123}, ReadCase{"0007", 7},
                      ReadCase{"07", 7}, ReadCase{"00", 0}, ReadCase{"0.", 0}, ReadCase{"0.0", 0},
                      ReadCase{"12.", 12}, ReadCase{"1.5", 1.5}, ReadCase{"0.50", 0.5},
                      ReadCase{"0.05", 0.05}, ReadCase{"-5", -5}, ReadCase{"-12", -12},
                      ReadCase{"-125", -125}, ReadCase{"-1.5", -1.5}, ReadCase{"-0", 0},
                      ReadCase{"12345678901234567890", 12345678901234567890.0},
                      ReadCase{"0.333333333333333", 0.333333333333333},
                      ReadCase{"999999999999999", 999999999999999.0}),
    readCaseName);

// The exponent form that ShowNumber writes, also with digits appended to it.
INSTANTIATE_TEST_SUITE_P(ExponentForm, ReadNumberTable,
                         ::testing::Values(ReadCase{"1E+16", 1e16}, ReadCase{"1E-05", 1e-5},
                                           ReadCase{"1.5E-07", 1.5e-7},
                                           ReadCase{"-1.23456789012346E+19", -1.23456789012346e19},
                                           ReadCase{"1E+165", 1e165}, ReadCase{"1E-055", 1e-55},
                                           ReadCase{"1.23456789012346E+197", 1.23456789012346e197},
                                           ReadCase{"1e5", 1e5}, ReadCase{"2e-3", 0.002},
                                           ReadCase{"3E4", 3e4}, ReadCase{"1,5E-07", 1.5e-7, ","}),
                         readCaseName);

// A text that is neither a number nor a message reads its longest leading number.
INSTANTIATE_TEST_SUITE_P(LongestLeadingNumber, ReadNumberTable,
                         ::testing::Values(ReadCase{"1.5.", 1.5}, ReadCase{"0.25.", 0.25},
                                           ReadCase{"1.5.3", 1.5}, ReadCase{"12..", 12},
                                           ReadCase{"1E+16.", 1e16}, ReadCase{"1E+16.5", 1e16},
                                           ReadCase{"1E", 1}, ReadCase{"1E+", 1},
                                           ReadCase{"1E-", 1}, ReadCase{"2.5E", 2.5},
                                           ReadCase{"1,5", 1}, ReadCase{"-", 0}, ReadCase{"", 0},
                                           ReadCase{"abc", 0}, ReadCase{"E5", 0},
                                           ReadCase{"x12", 0}, ReadCase{"1,5,", 1.5, ","},
                                           ReadCase{"1,5.", 1.5, ","}, ReadCase{"1.5,", 1.5, ","}),
                         readCaseName);

// A message reads as 0 with either separator, the same as other texts with no leading number, such
// as "abc". A key that reads the display after an error therefore goes on with 0.
INSTANTIATE_TEST_SUITE_P(Messages, ReadNumberTable,
                         ::testing::Values(ReadCase{"Cannot Devide By Zero", 0},
                                           ReadCase{"Result is undefined", 0},
                                           ReadCase{"Cannot Devide By Zero", 0, ","},
                                           ReadCase{"Result is undefined", 0, ","}),
                         readCaseName);

// The separator of the locale and "." are both read.
INSTANTIATE_TEST_SUITE_P(CommaSeparator, ReadNumberTable,
                         ::testing::Values(ReadCase{"1,5", 1.5, ","}, ReadCase{"1.5", 1.5, ","},
                                           ReadCase{"0,", 0, ","}, ReadCase{"12,", 12, ","},
                                           ReadCase{"-0,5", -0.5, ","}, ReadCase{"0,05", 0.05, ","},
                                           ReadCase{"0\u066B5", 0.5, "\u066B"},
                                           ReadCase{"0.5", 0.5, "\u066B"}),
                         readCaseName);

// The texts of numbers beyond the double range, and typed numbers beyond it.
INSTANTIATE_TEST_SUITE_P(
    BeyondTheRange, ReadNumberTable,
    ::testing::Values(ReadCase{"Overflow", kInf}, ReadCase{"-Overflow", -kInf},
                      ReadCase{"Not a number", std::numeric_limits<double>::quiet_NaN()},
                      ReadCase{"Overflow5", kInf}, ReadCase{"Overflow.", kInf},
                      ReadCase{"-Overflow.", -kInf}, ReadCase{"-Overflow7", -kInf},
                      ReadCase{"Not a number.", std::numeric_limits<double>::quiet_NaN()},
                      ReadCase{"Not a number3", std::numeric_limits<double>::quiet_NaN()},
                      ReadCase{"Overflow,", kInf, ","}, ReadCase{digits(400), kInf},
                      ReadCase{"-" + digits(400), -kInf}, ReadCase{digits(400, '9', '9'), kInf},
                      ReadCase{digits(400) + ".5", kInf}, ReadCase{"1E+400", kInf},
                      ReadCase{"-1E+400", -kInf}, ReadCase{"1E+3085", kInf},
                      ReadCase{"0." + std::string(400, '0') + "1", 0},
                      ReadCase{"-0." + std::string(400, '0') + "1", 0}, ReadCase{"1E-400", 0},
                      ReadCase{"-1E-400", 0}, ReadCase{"0," + std::string(400, '0') + "1", 0, ","},
                      ReadCase{digits(400), kInf, ","}),
    readCaseName);

// A shown number reads back as itself rounded to 15 significant digits.
TEST(ReadNumber, ReadsAShownNumberAsItsFifteenDigitRounding) {
    // A fixed seed again, so a failing value can be found a second time.
    std::mt19937_64 random(7);
    // The exponents stop well short of the limits of a double. Nearer the top, the rounded text
    // could pass the largest double and read back as infinity; nearer the bottom, a double holds
    // fewer than 15 digits.
    std::uniform_int_distribution<int> exponent(-300, 300);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    for (int i = 0; i < 5000; ++i) {
        // Odd rounds give negative values, so the sign makes the trip as well.
        const double value = (i % 2 ? -1 : 1) * mantissa(random) * std::pow(10.0, exponent(random));
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.15G", value);
        // The expected number is not the value itself, as the display drops what lies beyond 15
        // digits: 1/3 comes back as 0.333333333333333, a different double. strtod gives the double
        // nearest to that text.
        const double rounded = std::strtod(buffer, nullptr);
        ASSERT_EQ(ReadNumber(ShowNumber(value, "."), "."), rounded) << buffer;
        // The text with a comma has to give the very same double, so the mark must not affect the
        // digits.
        ASSERT_EQ(ReadNumber(ShowNumber(value, ","), ","), rounded) << buffer;
    }
}

// The checks are exact. Building a number up digit by digit in floating point adds a rounding
// error at many steps, and could miss the nearest double in the last bit.
TEST(ReadNumber, ReadsTypedDigitsToTheNearestDouble) {
    EXPECT_EQ(ReadNumber("0.1", "."), 0.1);
    EXPECT_EQ(ReadNumber("0,1", ","), 0.1);
    // This is 2^53 + 1, halfway between two neighbouring doubles, and the one with the even
    // significand is taken: down to ...992 here, but up to ...996 for the number on the next line.
    // A reader that cut off the excess, or rounded halves up, would fail one of the two.
    EXPECT_EQ(ReadNumber("9007199254740993", "."), 9007199254740992.0); // ties to even
    EXPECT_EQ(ReadNumber("9007199254740995", "."), 9007199254740996.0);
    // A 1 and 308 zeros, still inside the range. The length of the text alone must not make it
    // Overflow.
    EXPECT_EQ(ReadNumber(digits(309), "."), 1e308);
    // The digit 1 repeated 309 times is about 1.11E+308, also in range. No digit is zero here, so
    // the reader has to round a long run of digits that carry value; strtod supplies the expected
    // double.
    EXPECT_EQ(ReadNumber(digits(309, '1', '1'), "."),
              std::strtod(digits(309, '1', '1').c_str(), nullptr));
}

// ---------------------------------------------------------------------------------------------
// ShowsMessage

TEST(ShowsMessage, IsTrueForTheTwoMessagesOnly) {
    CalculatorState state;
    // The message is taken from the same constants the program declares, so this part holds
    // whatever their wording; the tables in this file spell the texts out and would show a change.
    for (std::string_view message : {kDivideByZeroMessage, kUndefinedResultMessage}) {
        state.display = message;
        EXPECT_TRUE(ShowsMessage(state)) << state.display;
    }
    // The whole text has to match exactly: another case, another spelling, an added full stop or a
    // leading blank is enough to make it no message. The three texts for numbers beyond the range
    // are not messages either. They stand for values, so "%" after "Overflow" still works on
    // infinity, while after a message it starts again from 0.
    for (const char* text :
         {"0", "12", "0.", "Overflow", "-Overflow", "Not a number", "cannot devide by zero",
          "Cannot Divide By Zero", "Result is undefined.", " Result is undefined", ""}) {
        state.display = text;
        EXPECT_FALSE(ShowsMessage(state)) << '"' << state.display << '"';
    }
}

// ---------------------------------------------------------------------------------------------
// The steps that change the state: each row is the state before, the step, and every field
// after it, with what the display then reads as.

// A state written out field by field.
struct Fields {
    // The fields have no defaults. One left out of a row would still compile and be zero or empty,
    // so a row has to write all twelve.
    std::string display;
    std::string indicator;
    double result;
    // In the "before" rows this differs from the number in the display, so a step that reads the
    // wrong one of the two shows up.
    double operand;
    double memory;
    Marker op;
    Marker prevOp;
    bool newNumber;
    bool pending;
    bool entering;
    bool point;
    std::string separator;
};

// Turns a row into a state, both for the start of a step and for its expected end. A field added
// to CalculatorState has to be added here and to Fields, or each row would start with its load
// value.
CalculatorState stateOf(const Fields& f) {
    // The separator goes in through the constructor, and the other fields are then set over the
    // load values.
    CalculatorState state(f.separator);
    state.display = f.display;
    state.indicator = f.indicator;
    state.dblResult = f.result;
    state.dblOperand = f.operand;
    state.dblMemory = f.memory;
    state.varOperation = f.op;
    state.varPrevOperation = f.prevOp;
    state.blnNewNumber = f.newNumber;
    state.blnPending = f.pending;
    state.blnEntering = f.entering;
    state.blnPoint = f.point;
    return state;
}

using M = Marker;

// A number typed with "," after "7 - ... *", memory in use: every field differs from its load
// value, so a step that touches a field it should not shows.
// clang-format off
const Fields kBusy{.display = "12,5", .indicator = "M", .result = 7, .operand = 3, .memory = 9,
                   .op = M::Multiply, .prevOp = M::Minus, .newNumber = false, .pending = true,
                   .entering = true, .point = true, .separator = ","};
// clang-format on

// The busy state with another number in the display (and result).
Fields busyWith(std::string display, double result = 7) {
    // Works on a copy, so the shared constant stays as it is for the other rows. The default
    // result of 7 repeats the one in kBusy, and the two have to be changed together.
    Fields f = kBusy;
    f.display = std::move(display);
    f.result = result;
    return f;
}

// The load state, but for the result.
Fields loadWithResult(double result) {
    // The load values are written out here and not taken from CalculatorState, so they need the
    // same change if its defaults ever change. These rows start with every flag but blnNewNumber
    // false, which makes it visible that FinishAsResult sets blnPending.
    Fields f{.display = "0",
             .indicator = "",
             .result = result,
             .operand = 0,
             .memory = 0,
             .op = M::None,
             .prevOp = M::None,
             .newNumber = true,
             .pending = false,
             .entering = false,
             .point = false,
             .separator = "."};
    return f;
}

// A step, and whether it lets the key go on (the readers of an operand return false after a
// reset; the other steps always go on).
using Step = bool (*)(CalculatorState&);

struct StepCase {
    // Doubles as the name of the test, so it may hold just letters, digits and underscores, and
    // must be unique within its table.
    std::string name;
    Fields before;
    // A plain function pointer: a function that takes just the state and returns bool, such as
    // ReadDivisor, fits directly, and the other steps go through the small wrappers below.
    Step step;
    Fields after;
    // False tells the calling key to stop, because the reset has already set the display and the
    // fields; going on would work with the zeroed numbers.
    bool goesOn;
    bool message; // ShowsMessage after the step
    // Kept apart from the result because the two can differ: after 1/3 the result has full
    // precision, while the display reads as 0.333333333333333.
    double reads; // ReadDisplay after the step
};

// Prints the name alone; a difference in the fields is reported by the check that finds it.
void PrintTo(const StepCase& c, std::ostream* out) { *out << c.name; }

std::string stepCaseName(const ::testing::TestParamInfo<StepCase>& info) { return info.param.name; }

class SharedStep : public ::testing::TestWithParam<StepCase> {};

// One body serves each table of steps. The step has to run before the other three checks, since
// they look at the state it leaves. They are all EXPECT, so a single run reports every part of a
// row that is wrong.
TEST_P(SharedStep, LeavesTheFieldsOfItsRow) {
    const StepCase& c = GetParam();
    // A new state is built from the row, so the step can change it freely.
    CalculatorState state = stateOf(c.before);
    EXPECT_EQ(c.step(state), c.goesOn);
    // Some rows end with NaN as the result, so the states go through sameState and not ==.
    EXPECT_TRUE(sameState(state, stateOf(c.after)));
    EXPECT_EQ(ShowsMessage(state), c.message);
    EXPECT_TRUE(sameDouble("ReadDisplay", c.reads, ReadDisplay(state)));
}

// The comma operator runs the step, which returns nothing useful here, and then yields true. This
// gives it the signature of Step. For the wrapped steps goesOn is therefore true by construction
// and says nothing about the step itself.
bool divideByZeroReset(CalculatorState& s) { return DivideByZeroReset(s), true; }
bool undefinedResultReset(CalculatorState& s) { return UndefinedResultReset(s), true; }
// The flag passed on ends up in blnNewNumber: false here, so that the next digit is appended, and
// true in the next wrapper, so that it replaces the number.
bool finishAsResult(CalculatorState& s) { return FinishAsResult(s, false), true; }
bool finishAsNewNumber(CalculatorState& s) { return FinishAsResult(s, true), true; }
// The marker given is the one put in force once the root is found. If the display is negative the
// step ends in its reset and the marker is None instead, yet the wrapper still returns true, as
// the row for -4 expects.
bool rootAsSqr(CalculatorState& s) { return RootOfDisplayAsResult(s, M::Sqr), true; }
// The same step with the other marker, as the percent key needs it when "Sqr" is in force: 16 Sqr
// % roots the 4 shown and leaves 2 with "%" in force.
bool rootAsPercent(CalculatorState& s) { return RootOfDisplayAsResult(s, M::Percent), true; }
// Starts from a display that holds a message: the 0 it stands for is shown with "%" in force, and
// blnNewNumber becomes false.
bool startPercentFromMessage(CalculatorState& s) { return StartFromMessage(s, M::Percent), true; }
// The two markers go to varOperation and varPrevOperation, and the last argument to blnNewNumber.
// From the busy state the display changes from "12,5" to the waiting operand, "3", and the result
// of 7 is left alone.
bool showPercentOfDivision(CalculatorState& s) {
    return ShowOperand(s, M::Percent, M::Divide, true), true;
}

// The argument is a copy, so kBusy keeps its point. Running the zero divisor reset both with and
// without the flag shows that it is left as found; with one row alone, a step that always set it
// to that value would pass.
Fields withoutPoint(Fields f) {
    f.point = false;
    return f;
}

// Both resets zero the numbers, show their message and wait for a new number; memory and the
// point flag stay. Only a zero divisor forgets the previous marker too.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Resets, SharedStep,
    ::testing::Values(
        StepCase{.name = "DivideByZeroReset", .before = kBusy, .step = divideByZeroReset,
                 .after = {.display = "Cannot Devide By Zero", .indicator = "M", .result = 0,
                           .operand = 0, .memory = 9, .op = M::None, .prevOp = M::None,
                           .newNumber = true, .pending = false, .entering = false, .point = true,
                           .separator = ","},
                 .goesOn = true, .message = true, .reads = 0},
        StepCase{.name = "DivideByZeroResetWithoutAPoint", .before = withoutPoint(kBusy),
                 .step = divideByZeroReset,
                 .after = {.display = "Cannot Devide By Zero", .indicator = "M", .result = 0,
                           .operand = 0, .memory = 9, .op = M::None, .prevOp = M::None,
                           .newNumber = true, .pending = false, .entering = false, .point = false,
                           .separator = ","},
                 .goesOn = true, .message = true, .reads = 0},
        StepCase{.name = "UndefinedResultResetKeepsThePreviousMarker", .before = kBusy,
                 .step = undefinedResultReset,
                 .after = {.display = "Result is undefined", .indicator = "M", .result = 0,
                           .operand = 0, .memory = 9, .op = M::None, .prevOp = M::Minus,
                           .newNumber = true, .pending = false, .entering = false, .point = true,
                           .separator = ","},
                 .goesOn = true, .message = true, .reads = 0}),
    stepCaseName);
// clang-format on

// FinishAsResult shows the result as pending, keeping its full precision; the rest stays.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Finish, SharedStep,
    ::testing::Values(
        StepCase{.name = "FinishAsResult", .before = busyWith("12,5", 2.5),
                 .step = finishAsResult,
                 .after = {.display = "2,5", .indicator = "M", .result = 2.5, .operand = 3,
                           .memory = 9, .op = M::Multiply, .prevOp = M::Minus, .newNumber = false,
                           .pending = true, .entering = false, .point = true, .separator = ","},
                 .goesOn = true, .message = false, .reads = 2.5},
        StepCase{.name = "FinishAsResultAsANewNumber", .before = busyWith("12,5", 2.5),
                 .step = finishAsNewNumber,
                 .after = {.display = "2,5", .indicator = "M", .result = 2.5, .operand = 3,
                           .memory = 9, .op = M::Multiply, .prevOp = M::Minus, .newNumber = true,
                           .pending = true, .entering = false, .point = true, .separator = ","},
                 .goesOn = true, .message = false, .reads = 2.5},
        StepCase{.name = "FinishAsResultKeepsTheResultsPrecision",
                 .before = loadWithResult(1.0 / 3), .step = finishAsResult,
                 .after = {.display = "0.333333333333333", .indicator = "", .result = 1.0 / 3,
                           .operand = 0, .memory = 0, .op = M::None, .prevOp = M::None,
                           .newNumber = false, .pending = true, .entering = false, .point = false,
                           .separator = "."},
                 .goesOn = true, .message = false, .reads = 0.333333333333333},
        StepCase{.name = "FinishAsResultOverflow", .before = loadWithResult(kInf),
                 .step = finishAsResult,
                 .after = {.display = "Overflow", .indicator = "", .result = kInf, .operand = 0,
                           .memory = 0, .op = M::None, .prevOp = M::None, .newNumber = false,
                           .pending = true, .entering = false, .point = false, .separator = "."},
                 .goesOn = true, .message = false, .reads = kInf},
        StepCase{.name = "FinishAsResultNotANumber", .before = loadWithResult(kNaN),
                 .step = finishAsNewNumber,
                 .after = {.display = "Not a number", .indicator = "", .result = kNaN,
                           .operand = 0, .memory = 0, .op = M::None, .prevOp = M::None,
                           .newNumber = true, .pending = true, .entering = false, .point = false,
                           .separator = "."},
                 .goesOn = true, .message = false, .reads = kNaN}),
    stepCaseName);
// clang-format on

// The readers of an operand: a divisor of 0 and a negative root argument end in their reset.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Operands, SharedStep,
    ::testing::Values(
        StepCase{.name = "ReadDivisor", .before = kBusy, .step = ReadDivisor,
                 .after = {.display = "12,5", .indicator = "M", .result = 7, .operand = 12.5,
                           .memory = 9, .op = M::Multiply, .prevOp = M::Minus, .newNumber = false,
                           .pending = true, .entering = true, .point = true, .separator = ","},
                 .goesOn = true, .message = false, .reads = 12.5},
        StepCase{.name = "ReadDivisorOfZero", .before = busyWith("0,"), .step = ReadDivisor,
                 .after = {.display = "Cannot Devide By Zero", .indicator = "M", .result = 0,
                           .operand = 0, .memory = 9, .op = M::None, .prevOp = M::None,
                           .newNumber = true, .pending = false, .entering = false, .point = true,
                           .separator = ","},
                 .goesOn = false, .message = true, .reads = 0},
        StepCase{.name = "ReadRootArgumentOfZero", .before = busyWith("0"),
                 .step = ReadRootArgument,
                 .after = {.display = "0", .indicator = "M", .result = 7, .operand = 0,
                           .memory = 9, .op = M::Multiply, .prevOp = M::Minus, .newNumber = false,
                           .pending = true, .entering = true, .point = true, .separator = ","},
                 .goesOn = true, .message = false, .reads = 0},
        StepCase{.name = "ReadRootArgumentBelowZero", .before = busyWith("-0,5"),
                 .step = ReadRootArgument,
                 .after = {.display = "Result is undefined", .indicator = "M", .result = 0,
                           .operand = 0, .memory = 9, .op = M::None, .prevOp = M::Minus,
                           .newNumber = true, .pending = false, .entering = false, .point = true,
                           .separator = ","},
                 .goesOn = false, .message = true, .reads = 0}),
    stepCaseName);
// clang-format on

// The steps that show a number with an operation in force. A root of 0 waits for a new number,
// so that a digit replaces the 0 shown.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Showing, SharedStep,
    ::testing::Values(
        StepCase{.name = "RootOfDisplayAsResult", .before = busyWith("6,25"), .step = rootAsSqr,
                 .after = {.display = "2,5", .indicator = "M", .result = 2.5, .operand = 6.25,
                           .memory = 9, .op = M::Sqr, .prevOp = M::Minus, .newNumber = false,
                           .pending = true, .entering = false, .point = true, .separator = ","},
                 .goesOn = true, .message = false, .reads = 2.5},
        StepCase{.name = "RootOfDisplayAsResultOfZero", .before = busyWith("0"),
                 .step = rootAsPercent,
                 .after = {.display = "0", .indicator = "M", .result = 0, .operand = 0,
                           .memory = 9, .op = M::Percent, .prevOp = M::Minus, .newNumber = true,
                           .pending = true, .entering = false, .point = true, .separator = ","},
                 .goesOn = true, .message = false, .reads = 0},
        StepCase{.name = "RootOfDisplayAsResultBelowZero", .before = busyWith("-4"),
                 .step = rootAsSqr,
                 .after = {.display = "Result is undefined", .indicator = "M", .result = 0,
                           .operand = 0, .memory = 9, .op = M::None, .prevOp = M::Minus,
                           .newNumber = true, .pending = false, .entering = false, .point = true,
                           .separator = ","},
                 .goesOn = true, .message = true, .reads = 0},
        StepCase{.name = "StartFromMessage",
                 .before = {.display = "Cannot Devide By Zero", .indicator = "", .result = 0,
                            .operand = 0, .memory = 0, .op = M::None, .prevOp = M::None,
                            .newNumber = true, .pending = false, .entering = false,
                            .point = false, .separator = "."},
                 .step = startPercentFromMessage,
                 .after = {.display = "0", .indicator = "", .result = 0, .operand = 0,
                           .memory = 0, .op = M::Percent, .prevOp = M::None, .newNumber = false,
                           .pending = true, .entering = false, .point = false, .separator = "."},
                 .goesOn = true, .message = false, .reads = 0},
        StepCase{.name = "ShowOperand", .before = kBusy, .step = showPercentOfDivision,
                 .after = {.display = "3", .indicator = "M", .result = 7, .operand = 3,
                           .memory = 9, .op = M::Percent, .prevOp = M::Divide, .newNumber = true,
                           .pending = true, .entering = false, .point = true, .separator = ","},
                 .goesOn = true, .message = false, .reads = 3}),
    stepCaseName);
// clang-format on

} // namespace
} // namespace orvik::test
