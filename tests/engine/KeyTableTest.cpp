// The key table, checked by what must hold of it: every key of the keypad once, each found by its
// caption and by its control name, each control named after the operation it runs.
#include "KeySequence.h"
#include "Keys.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace orvik::test {
namespace {

// Every operation Keys.h declares, with its name as written there.
struct DeclaredOperation {
    std::string_view name;
    KeyOperation operation;
};
#define ORVIK_OPERATION(name)                                                                      \
    DeclaredOperation { #name, name }
const DeclaredOperation kDeclaredOperations[] = {
    ORVIK_OPERATION(cbo0),       ORVIK_OPERATION(cbo1),      ORVIK_OPERATION(cbo2),
    ORVIK_OPERATION(cbo3),       ORVIK_OPERATION(cbo4),      ORVIK_OPERATION(cbo5),
    ORVIK_OPERATION(cbo6),       ORVIK_OPERATION(cbo7),      ORVIK_OPERATION(cbo8),
    ORVIK_OPERATION(cbo9),       ORVIK_OPERATION(cboDec),    ORVIK_OPERATION(cboPM),
    ORVIK_OPERATION(cboPlus),    ORVIK_OPERATION(cboMinus),  ORVIK_OPERATION(cboMul),
    ORVIK_OPERATION(cboDev),     ORVIK_OPERATION(cboResult), ORVIK_OPERATION(cboSqr),
    ORVIK_OPERATION(cboProcent), ORVIK_OPERATION(cboC),      ORVIK_OPERATION(cboCE),
    ORVIK_OPERATION(cboMC),      ORVIK_OPERATION(cboMR),     ORVIK_OPERATION(cboMS),
    ORVIK_OPERATION(cboMPlus),
};
#undef ORVIK_OPERATION

TEST(KeyTable, HoldsTheTwentyFiveKeys) {
    EXPECT_EQ(keyTable().size(), 25u);
    EXPECT_EQ(keyTable().size(), std::size(kDeclaredOperations)) << "one key per operation";
}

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
    for (const KeyInfo& key : keyTable()) {
        EXPECT_EQ(captions[std::string(key.caption)], 1) << "caption " << key.caption;
        EXPECT_EQ(controls[std::string(key.control)], 1) << "control " << key.control;
        EXPECT_FALSE(key.caption.empty()) << key.control;
    }
    EXPECT_EQ(operations.size(), keyTable().size()) << "each key has its own operation";
}

// Both look-ups lead back to the key's own entry of keyTable().
TEST(KeyTable, FindsEachKeyByItsCaptionAndByItsControl) {
    for (const KeyInfo& key : keyTable()) {
        SCOPED_TRACE(key.control);
        EXPECT_EQ(keyByCaption(key.caption), &key);
        EXPECT_EQ(keyByControl(key.control), &key);
    }
}

// A key's control carries the name of the operation it runs, so every declared operation is
// reachable through the table, each from exactly one key.
TEST(KeyTable, NamesEachControlAfterItsOperation) {
    for (const DeclaredOperation& declared : kDeclaredOperations) {
        SCOPED_TRACE(declared.name);
        const KeyInfo* key = keyByControl(declared.name);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->operation, declared.operation);
    }
}

// Digit keys are captioned with their digit and named "cbo" and the digit.
TEST(KeyTable, CaptionsEachDigitKeyWithItsDigit) {
    for (char digit = '0'; digit <= '9'; ++digit) {
        const std::string caption(1, digit);
        const KeyInfo* key = keyByCaption(caption);
        ASSERT_NE(key, nullptr) << caption;
        EXPECT_EQ(key->control, "cbo" + caption);
    }
}

// Names no key has: the hidden "Back" key, wrong cases, the window's other controls, and texts
// the display shows.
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

// Pressing captions through the table is calling the declared operations: between them, the two
// sequences press every key.
TEST(KeyTable, RunsTheSameOperationAsTheDirectCall) {
    const std::pair<const char*, std::vector<KeyOperation>> sequences[] = {
        {"1 2 + 3 = = Sqr MS C 5 % 7 . 5 M+ MR +/- CE 9 * MC -",
         {cbo1,  cbo2,  cboPlus,    cbo3,   cboResult, cboResult, cboSqr,   cboMS,
          cboC,  cbo5,  cboProcent, cbo7,   cboDec,    cbo5,      cboMPlus, cboMR,
          cboPM, cboCE, cbo9,       cboMul, cboMC,     cboMinus}},
        {"8 / 4 6 0 =", {cbo8, cboDev, cbo4, cbo6, cbo0, cboResult}},
    };
    for (const auto& [captions, operations] : sequences) {
        SCOPED_TRACE(captions);
        CalculatorState direct;
        for (KeyOperation operation : operations) {
            operation(direct);
        }
        EXPECT_TRUE(sameState(runKeys(captions), direct));
    }
}

TEST(KeySequence, ExpandsDigitRunsAndKeepsCaptions) {
    EXPECT_EQ(splitKeys("200 + 10 %"),
              (std::vector<std::string>{"2", "0", "0", "+", "1", "0", "%"}));
    EXPECT_EQ(splitKeys(" 1  +/- M+ Sqr "), (std::vector<std::string>{"1", "+/-", "M+", "Sqr"}));
    EXPECT_EQ(runKeys("1 2 + 3 = =").display, "18");
}

} // namespace
} // namespace orvik::test
