// What the engine's, the window's and the bench's key sequences share: how a sequence is written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvik::test {

// The captions of a blank-separated key sequence. A word that is no caption but a run of digits
// ("200") stands for its digit keys one after another, so cases read as a person types them.
std::vector<std::string> splitKeys(std::string_view sequence);

// A sequence as a test's name, of letters, digits and '_': "2 + 3 =" becomes "2_Plus_3_Eq", and
// four or more presses of one key in a row one word, "9x200", so that a long case reads short.
std::string nameOfKeys(std::string_view sequence);

} // namespace orvik::test
