#include "FontMatchesAhead.h"

#include <dlfcn.h>

#include <algorithm>
#include <condition_variable>
#include <list>
#include <mutex>
#include <optional>

namespace orvik {

namespace {

using FontMatch = FcPattern* (*)(FcConfig*, FcPattern*, FcResult*);

// Fontconfig's own FcFontMatch, which the one below stands in front of.
FontMatch fontconfigMatch() {
    static const auto match = reinterpret_cast<FontMatch>(dlsym(RTLD_NEXT, "FcFontMatch"));
    return match;
}

enum class Progress { Waiting, Matching, Matched, Taken };

struct Answer {
    FcPatternPtr pattern;
    // The configuration the answer is true for: one loaded anew (fontconfig rereads its files
    // when fonts are installed) may answer otherwise.
    FcConfig* config = nullptr;
    Progress progress = Progress::Waiting;
    FcPatternPtr match;
    FcResult result = FcResultNoMatch;
};

struct Answers {
    std::mutex mutex;
    std::condition_variable matched;
    // Never erased, so that a thread matching an answer can keep pointing at it.
    std::list<Answer> list;
    FontMatchesAheadCounts counts;
};

Answers& answers() {
    static Answers answers;
    return answers;
}

// The answer made ahead for `pattern`, waiting for it if it is being matched; none if no answer
// was made ahead or it has not been started, which the asker then matches for itself.
std::optional<FcPattern*> takeAnswer(FcConfig* config, FcPattern* pattern, FcResult* result) {
    FcConfig* const asked = config != nullptr ? config : FcConfigGetCurrent();
    Answers& all = answers();
    std::unique_lock lock(all.mutex);
    for (Answer& answer : all.list) {
        if (answer.progress == Progress::Taken || answer.config != asked ||
            FcPatternEqual(answer.pattern.get(), pattern) == FcFalse) {
            continue;
        }
        if (answer.progress == Progress::Waiting) {
            answer.progress = Progress::Taken;
            return std::nullopt;
        }
        all.matched.wait(lock, [&answer] { return answer.progress == Progress::Matched; });
        answer.progress = Progress::Taken;
        ++all.counts.taken;
        *result = answer.result;
        return answer.match.release();
    }
    return std::nullopt;
}

} // namespace

void handIn(std::vector<FcPatternPtr> patterns) {
    FcConfig* const current = FcConfigGetCurrent();
    Answers& all = answers();
    const std::lock_guard lock(all.mutex);
    for (FcPatternPtr& pattern : patterns) {
        Answer& answer = all.list.emplace_back();
        answer.pattern = std::move(pattern);
        answer.config = current;
        ++all.counts.handedIn;
    }
}

void matchHandedIn() {
    Answers& all = answers();
    for (;;) {
        Answer* answer = nullptr;
        {
            const std::lock_guard lock(all.mutex);
            const auto waiting = std::ranges::find(all.list, Progress::Waiting, &Answer::progress);
            if (waiting == all.list.end()) {
                return;
            }
            answer = &*waiting;
            answer->progress = Progress::Matching;
        }
        FcResult result = FcResultNoMatch;
        FcPatternPtr match(fontconfigMatch()(nullptr, answer->pattern.get(), &result));
        {
            const std::lock_guard lock(all.mutex);
            answer->match = std::move(match);
            answer->result = result;
            answer->progress = Progress::Matched;
        }
        all.matched.notify_all();
    }
}

FontMatchesAheadCounts fontMatchesAheadCounts() {
    Answers& all = answers();
    const std::lock_guard lock(all.mutex);
    return all.counts;
}

} // namespace orvik

// Every FcFontMatch of the program, Qt's included, comes here first: the executable's definition
// goes before the library's.
FcPattern* FcFontMatch(FcConfig* config, FcPattern* p, FcResult* result) {
    if (const std::optional<FcPattern*> answer = orvik::takeAnswer(config, p, result)) {
        return *answer;
    }
    return orvik::fontconfigMatch()(config, p, result);
}
