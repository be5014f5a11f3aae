#pragma once

#include "FontconfigHandles.h"

#include <vector>

namespace orvik {

// Fontconfig's best face for a pattern (FcFontMatch) scores every installed face, some
// milliseconds with a desktop's thousands, and Qt asks for one each time it makes a font engine,
// on the thread that draws. Once a pattern is handed in, the first FcFontMatch of the program
// asked for an equal pattern under the same configuration takes the answer that a thread made
// ahead, waiting for it if it is being made. A pattern asked for before any thread has started
// it is matched by the one asking; a pattern never asked for costs its match and nothing else.
void handIn(std::vector<FcPatternPtr> patterns);

// Matches, on the calling thread and in the order they were handed in, the patterns no thread has
// started, until none is left.
void matchHandedIn();

// How many patterns were handed in, and how many of their answers were taken.
struct FontMatchesAheadCounts {
    int handedIn = 0;
    int taken = 0;
};
FontMatchesAheadCounts fontMatchesAheadCounts();

} // namespace orvik
