#pragma once

#include "CalculatorState.h"

#include <span>
#include <string_view>

namespace orvik {

// A key of the keypad: its control's name, the caption on it and the operation it runs.
struct KeyInfo {
    std::string_view control;
    std::string_view caption;
    KeyOperation operation;
};

// Every key, in keypad order. The window, the key-script runner and the tests all read this.
std::span<const KeyInfo> keyTable();

// nullptr when no key has that caption or control name.
const KeyInfo* keyByCaption(std::string_view caption);
const KeyInfo* keyByControl(std::string_view control);

} // namespace orvik
