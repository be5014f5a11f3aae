/*
 * Splits written key sequences into captions and builds test names from them. The name is made
 * from the split captions, not from the raw text, so two spellings of the same presses, such as
 * "12" and "1 2", get the same name.
 */
#include "KeyWords.h"

#include <array>
#include <cctype>
#include <sstream>
#include <utility>

namespace orvik::test {

std::vector<std::string> splitKeys(std::string_view sequence) {
    std::vector<std::string> captions;
    std::istringstream words{std::string(sequence)};
    for (std::string word; words >> word;) {
        const bool digitRun =
            word.size() > 1 && word.find_first_not_of("0123456789") == std::string::npos;
        // "200" gives "2", "0", "0". A word with any other character, such as "1.5", stays whole.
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

namespace {

// The captions a name cannot hold as they are.
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kCaptionWords{{
    {"+", "Plus"},
    {"-", "Minus"},
    {"*", "Times"},
    {"/", "Div"},
    {"=", "Eq"},
    {".", "Pt"},
    {"+/-", "PM"},
    {"%", "Pct"},
    {"M+", "MPlus"},
}};

std::string captionWord(const std::string& caption) {
    for (const auto& [shown, word] : kCaptionWords) {
        if (caption == shown) {
            return std::string(word);
        }
    }
    // Other captions keep their letters and digits, so "Sqr" stays as it is. isalnum needs the
    // cast, being undefined for negative chars.
    std::string word;
    for (const char c : caption) {
        if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
            word += c;
        }
    }
    return word;
}

} // namespace

std::string nameOfKeys(std::string_view sequence) {
    constexpr std::size_t kShortestRun = 4;
    const std::vector<std::string> captions = splitKeys(sequence);
    std::string name;
    for (std::size_t i = 0; i < captions.size();) {
        std::size_t run = 1;
        while (i + run < captions.size() && captions[i + run] == captions[i]) {
            ++run;
        }
        const std::string word = captionWord(captions[i]);
        // Three nines give "9_9_9", four give "9x4".
        const std::size_t written = run >= kShortestRun ? 1 : run;
        for (std::size_t n = 0; n < written; ++n) {
            name += (name.empty() ? "" : "_") + word;
        }
        if (run >= kShortestRun) {
            name += 'x' + std::to_string(run);
        }
        i += run;
    }
    // GoogleTest accepts no empty name for a parameterised test.
    return name.empty() ? "NoKeys" : name;
}

} // namespace orvik::test
