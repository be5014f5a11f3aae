/*
 * Holds the main window's layout as constant data: a row per control with its place, caption, font
 * and look, and a separate list of names for the keyboard focus. Form1 walks the rows in order to
 * create its widgets and gives each widget its row's name as object name. It then finds the
 * widgets of the focus list by those names, so the rows must be built before the focus order is
 * applied.
 */
#include "ControlTable.h"

#include <algorithm>
#include <array>

namespace orvik {

namespace {

using enum ControlKind;
using enum ButtonStyle;

constexpr std::string_view kArial = "Arial";
constexpr std::string_view kTimes = "Times New Roman";

// clang-format off
constexpr std::array<ControlInfo, 30> kControls{{
    // name          kind             caption  left  top   width height font    size   style      hidden accessible name
    {"Text1",        Display,         "0",     240,  240,  3135, 375,  kArial, 9.75,  None,      false, "Display"},
    {"Label1",       MemoryIndicator, "",      240,  1320, 495,  375,  kArial, 12,    None,      false, "Memory"},
    {"cboCE",        Key,             "CE",    1440, 1320, 855,  375,  kArial, 8.25,  Graphical, false, "Clear entry"},
    {"cboC",         Key,             "C",     2400, 1320, 855,  375,  kArial, 8.25,  Graphical, false, "Clear"},
    {"cboMC",        Key,             "MC",    240,  1800, 495,  375,  kArial, 8.25,  Graphical, false, "Memory clear"},
    {"cbo7",         Key,             "7",     960,  1800, 375,  375,  kArial, 8.25,  Standard,  false, "Seven"},
    {"cbo8",         Key,             "8",     1440, 1800, 375,  375,  kArial, 8.25,  Standard,  false, "Eight"},
    {"cbo9",         Key,             "9",     1920, 1800, 375,  375,  kArial, 8.25,  Standard,  false, "Nine"},
    {"cboDev",       Key,             "/",     2400, 1800, 375,  375,  kArial, 8.25,  Standard,  false, "Divide"},
    {"cboSqr",       Key,             "Sqr",   2880, 1800, 375,  375,  kArial, 8.25,  Graphical, false, "Square root"},
    {"cboMR",        Key,             "MR",    240,  2280, 495,  375,  kArial, 8.25,  Graphical, false, "Memory recall"},
    {"cbo4",         Key,             "4",     960,  2280, 375,  375,  kArial, 8.25,  Standard,  false, "Four"},
    {"cbo5",         Key,             "5",     1440, 2280, 375,  375,  kArial, 8.25,  Standard,  false, "Five"},
    {"cbo6",         Key,             "6",     1920, 2280, 375,  375,  kArial, 8.25,  Standard,  false, "Six"},
    {"cboMul",       Key,             "*",     2400, 2280, 375,  375,  kArial, 12,    Standard,  false, "Multiply"},
    {"cboProcent",   Key,             "%",     2880, 2280, 375,  375,  kArial, 9.75,  Graphical, false, "Percent"},
    {"cboMS",        Key,             "MS",    240,  2760, 495,  375,  kArial, 8.25,  Graphical, false, "Memory store"},
    {"cbo1",         Key,             "1",     960,  2760, 375,  375,  kArial, 8.25,  Standard,  false, "One"},
    {"cbo2",         Key,             "2",     1440, 2760, 375,  375,  kArial, 8.25,  Standard,  false, "Two"},
    {"cbo3",         Key,             "3",     1920, 2760, 375,  375,  kArial, 8.25,  Standard,  false, "Three"},
    {"cboMinus",     Key,             "-",     2400, 2760, 375,  375,  kArial, 13.5,  Graphical, false, "Minus"},
    {"cbpOneDevX",   Key,             "1/x",   2880, 2760, 375,  375,  kArial, 8.25,  Graphical, true,  "Reciprocal"},
    {"cboMPlus",     Key,             "M+",    240,  3240, 495,  375,  kArial, 8.25,  Graphical, false, "Memory add"},
    {"cbo0",         Key,             "0",     960,  3240, 375,  375,  kArial, 8.25,  Standard,  false, "Zero"},
    {"cboPM",        Key,             "+/-",   1440, 3240, 375,  375,  kArial, 8.25,  Graphical, false, "Change sign"},
    {"cboDec",       Key,             ".",     1920, 3240, 375,  375,  kTimes, 14.25, Graphical, false, "Decimal point"},
    {"cboPlus",      Key,             "+",     2400, 3240, 375,  375,  kArial, 8.25,  Standard,  false, "Plus"},
    {"cboResult",    Key,             "=",     2880, 3240, 375,  375,  kTimes, 12,    Graphical, false, "Equals"},
    {"cboBack",      Key,             "Back",  960,  840,  975,  375,  {},     0,     Standard,  true,  "Backspace"},
    {"Image1",       Picture,         "",      3720, 240,  2280, 3360, {},     0,     None,      false, "Picture"},
}};
// clang-format on

constexpr std::array<std::string_view, 26> kFocusOrder{
    "cbo1",    "cbo0",      "cbo2",  "cbo3",     "cbo4",       "cbo5",   "cbo6",
    "cbo7",    "cbo8",      "cbo9",  "Text1",    "cboDev",     "cboMul", "cboMinus",
    "cboPlus", "cboResult", "cboPM", "cboDec",   "cboC",       "cboSqr", "cboCE",
    "cboMS",   "cboMC",     "cboMR", "cboMPlus", "cboProcent",
};

} // namespace

// The rows last as long as the program, and Form1 relies on it: the display's font is set by a
// queued call that still refers to its row after the loop has ended. The texts are string
// literals, so their data() ends in a null, which Form1 needs when it hands accessible names to
// tr().
std::span<const ControlInfo> controlTable() { return kControls; }

// Gives null for a name that no row has; the comparison is exact, case included.
const ControlInfo* controlByName(std::string_view name) {
    // Compares the name field alone, row by row, so the first of two equal names would win.
    const auto it = std::ranges::find(kControls, name, &ControlInfo::name);
    return it == kControls.end() ? nullptr : &*it;
}

// Each name here must also be a row's name, since Form1 uses the widget it finds without a check.
// The memory indicator, the picture and the two hidden keys are left out and so get no place in
// the chain. The order is not the table's: "cbo1" takes the focus first, then "cbo0", then "cbo2".
std::span<const std::string_view> focusOrder() { return kFocusOrder; }

} // namespace orvik
