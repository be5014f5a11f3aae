/*
 * Binds keypad controls and captions to their operations in one constant table. Lookups scan it
 * for the exact text, so "Sqr" is found but "sqr" is not, and return pointers that stay valid for
 * the whole run.
 */
#include "KeyTable.h"

#include "Keys.h"

#include <algorithm>
#include <array>

namespace orvik {

namespace {

// A row removed without lowering the 25 still compiles and leaves a last entry with empty names
// and a null operation.
constexpr std::array<KeyInfo, 25> kKeys{{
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
}};

// The member pointer is the projection, so one search serves captions and control names alike.
const KeyInfo* find(auto member, std::string_view value) {
    const auto it = std::ranges::find(kKeys, value, member);
    return it == kKeys.end() ? nullptr : &*it;
}

} // namespace

std::span<const KeyInfo> keyTable() { return kKeys; }

const KeyInfo* keyByCaption(std::string_view caption) { return find(&KeyInfo::caption, caption); }

const KeyInfo* keyByControl(std::string_view control) { return find(&KeyInfo::control, control); }

} // namespace orvik
