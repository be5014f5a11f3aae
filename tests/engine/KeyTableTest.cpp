// The key table: every key of the keypad once, with its control name, caption and operation.
#include "KeySequence.h"
#include "Keys.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace orvik::test {
namespace {

struct ExpectedKey {
    std::string_view control;
    std::string_view caption;
    KeyOperation operation;
};

// The table of key operations, which the window and the runner wire keys through.
const ExpectedKey kExpectedKeys[] = {
    {"cbo0", "0", cbo0},
    {"cbo1", "1", cbo1},
    {"cbo2", "2", cbo2},
    {"cbo3", "3", cbo3},
    {"cbo4", "4", cbo4},
    {"cbo5", "5", cbo5},
    {"cbo6", "6", cbo6},
    {"cbo7", "7", cbo7},
    {"cbo8", "8", cbo8},
    {"cbo9", "9", cbo9},
    {"cboDec", ".", cboDec},
    {"cboPM", "+/-", cboPM},
    {"cboPlus", "+", cboPlus},
    {"cboMinus", "-", cboMinus},
    {"cboMul", "*", cboMul},
    {"cboDev", "/", cboDev},
    {"cboResult", "=", cboResult},
    {"cboSqr", "Sqr", cboSqr},
    {"cboProcent", "%", cboProcent},
    {"cboC", "C", cboC},
    {"cboCE", "CE", cboCE},
    {"cboMC", "MC", cboMC},
    {"cboMR", "MR", cboMR},
    {"cboMS", "MS", cboMS},
    {"cboMPlus", "M+", cboMPlus},
};

TEST(KeyTable, HoldsTheTwentyFiveKeys) { EXPECT_EQ(keyTable().size(), std::size(kExpectedKeys)); }

TEST(KeyTable, HoldsEveryCaptionAndControlOnce) {
    std::map<std::string, int> captions;
    std::map<std::string, int> controls;
    std::set<KeyOperation> operations;
    for (const KeyInfo& key : keyTable()) {
        ++captions[std::string(key.caption)];
        ++controls[std::string(key.control)];
        EXPECT_NE(key.operation, nullptr) << key.control;
        operations.insert(key.operation);
    }
    for (const ExpectedKey& key : kExpectedKeys) {
        EXPECT_EQ(captions[std::string(key.caption)], 1) << "caption " << key.caption;
        EXPECT_EQ(controls[std::string(key.control)], 1) << "control " << key.control;
    }
    EXPECT_EQ(operations.size(), std::size(kExpectedKeys)) << "each key has its own operation";
}

TEST(KeyTable, PairsEachControlWithItsCaptionAndOperation) {
    for (const ExpectedKey& expected : kExpectedKeys) {
        SCOPED_TRACE(expected.control);
        const KeyInfo* byCaption = keyByCaption(expected.caption);
        const KeyInfo* byControl = keyByControl(expected.control);
        ASSERT_NE(byCaption, nullptr);
        ASSERT_NE(byControl, nullptr);
        EXPECT_EQ(byCaption, byControl) << "both look-ups find the same entry";
        EXPECT_EQ(byCaption->control, expected.control);
        EXPECT_EQ(byCaption->caption, expected.caption);
        EXPECT_EQ(byCaption->operation, expected.operation);
        EXPECT_GE(byCaption, keyTable().data());
        EXPECT_LT(byCaption, keyTable().data() + keyTable().size()) << "an entry of keyTable()";
    }
}

TEST(KeyTable, FindsNothingForOtherNames) {
    for (const char* name :
         {"",           " ",     "x",      "10",   "00",    "1/x",     "Back",    "sqr", "SQR",
          "c",          "ce",    "mc",     "m+",   "M-",    "+/",      "=.",      "cbo", "cboBack",
          "cbpOneDevX", "Text1", "Label1", "CBO0", "cbo10", "cboplus", "Overflow"}) {
        EXPECT_EQ(keyByCaption(name), nullptr) << "caption \"" << name << '"';
        EXPECT_EQ(keyByControl(name), nullptr) << "control \"" << name << '"';
    }
    EXPECT_EQ(keyByControl("7"), nullptr) << "a caption is no control name";
    EXPECT_EQ(keyByCaption("cbo7"), nullptr) << "a control name is no caption";
}

// The table's operations are the keys' operations: pressing through the table is calling them.
TEST(KeyTable, RunsTheSameOperationAsTheDirectCall) {
    CalculatorState viaTable = runKeys("1 2 + 3 = = Sqr MS C 5 % 7 . 5 M+ MR +/- CE 9 * MC -");
    CalculatorState direct;
    for (KeyOperation op : {cbo1,  cbo2,  cboPlus,    cbo3,   cboResult, cboResult, cboSqr,   cboMS,
                            cboC,  cbo5,  cboProcent, cbo7,   cboDec,    cbo5,      cboMPlus, cboMR,
                            cboPM, cboCE, cbo9,       cboMul, cboMC,     cboMinus}) {
        op(direct);
    }
    EXPECT_TRUE(sameState(viaTable, direct));
}

TEST(KeySequence, ExpandsDigitRunsAndKeepsCaptions) {
    EXPECT_EQ(splitKeys("200 + 10 %"),
              (std::vector<std::string>{"2", "0", "0", "+", "1", "0", "%"}));
    EXPECT_EQ(splitKeys(" 1  +/- M+ Sqr "), (std::vector<std::string>{"1", "+/-", "M+", "Sqr"}));
    EXPECT_EQ(runKeys("1 2 + 3 = =").display, "18");
}

} // namespace
} // namespace orvik::test
