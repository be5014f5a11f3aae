#include "KeyWords.h"

#include <sstream>

namespace orvik::test {

std::vector<std::string> splitKeys(std::string_view sequence) {
    std::vector<std::string> captions;
    std::istringstream words{std::string(sequence)};
    for (std::string word; words >> word;) {
        const bool digitRun =
            word.size() > 1 && word.find_first_not_of("0123456789") == std::string::npos;
        if (digitRun) {
            for (char digit : word) {
                captions.emplace_back(1, digit);
            }
        } else {
            captions.push_back(word);
        }
    }
    return captions;
}

} // namespace orvik::test
