/*
 * Finds which installed family to use for a face and remembers the answer for the whole program.
 * The first caller for a face leaves a future in a shared map and asks fontconfig; later callers
 * wait on that future.
 */
#include "InstalledFamily.h"

#include "FontconfigHandles.h"
#include "QtConversions.h"

#include <future>
#include <map>
#include <mutex>
#include <string>

namespace orvik {

namespace {

// The result points into `text` and is good only while that string lives unchanged.
const FcChar8* fcText(const std::string& text) {
    return reinterpret_cast<const FcChar8*>(text.c_str());
}

// No substitutions are applied, so an alias for a missing family does not count as installed.
bool installed(const std::string& family) {
    const FcPatternPtr pattern(FcPatternCreate());
    const FcObjectSetPtr objects(FcObjectSetBuild(FC_FAMILY, nullptr));
    if (!pattern || !objects) {
        return false;
    }
    FcPatternAddString(pattern.get(), FC_FAMILY, fcText(family));
    const FcFontSetPtr fonts(FcFontList(nullptr, pattern.get(), objects.get()));
    return fonts && fonts->nfont > 0;
}

// The pattern Qt's font database sorts the installed faces by when a family is missing: the
// family, upright, in the user's language, with the configuration's substitutions.
QString firstStandIn(const std::string& family) {
    const FcPatternPtr pattern(FcPatternCreate());
    const FcPatternPtr defaults(FcPatternCreate());
    if (!pattern || !defaults) {
        return {};
    }
    FcPatternAddString(pattern.get(), FC_FAMILY, fcText(family));
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcDefaultSubstitute(defaults.get());
    FcChar8* language = nullptr;
    // The language string belongs to `defaults`; without one, the pattern simply carries no
    // language.
    if (FcPatternGetString(defaults.get(), FC_LANG, 0, &language) == FcResultMatch) {
        FcPatternAddString(pattern.get(), FC_LANG, language);
    }
    // Configuration rules come before the defaults, which fill only what is still unset;
    // FcFontMatch expects both done.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const FcPatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
    FcChar8* matched = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &matched) != FcResultMatch) {
        return {};
    }
    return QString::fromUtf8(reinterpret_cast<const char*>(matched));
}

} // namespace

QString installedFamily(std::string_view face) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_future<QString>, std::less<>> known;
    std::unique_lock lock(mutex);
    if (const auto found = known.find(face); found != known.end()) {
        // Copied under the lock but waited for outside it, so a slow lookup does not hold up other
        // faces.
        const std::shared_future<QString> answer = found->second;
        lock.unlock();
        return answer.get();
    }
    std::promise<QString> promise;
    const std::string family(face);
    // Published before unlocking, so a second thread asking for this face finds the future and
    // does not search again.
    known.emplace(family, promise.get_future().share());
    lock.unlock();
    // Empty for an installed face too: the step below then returns the face's own name.
    QString standIn = installed(family) ? QString() : firstStandIn(family);
    // Without fontconfig's answer, Qt's database searches as it always would.
    if (standIn.isEmpty()) {
        standIn = qtText(face);
    }
    promise.set_value(standIn);
    return standIn;
}

} // namespace orvik
