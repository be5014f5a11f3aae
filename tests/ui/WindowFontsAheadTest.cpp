// The window's font engines take the rendering settings matched ahead of its first paint, and an
// answer made ahead is the one fontconfig gives.
#include "WindowFontsAhead.h"
#include "FontMatchesAhead.h"
#include "Form1.h"
#include "ProgramTestMain.h"

#include <QObject>
#include <QTest>

#include <utility>

using namespace orvik;

namespace {

// A pattern as Qt asks fontconfig with: substituted by the configuration and defaulted.
FcPatternPtr askedPattern(const char* name) {
    FcPatternPtr pattern(FcNameParse(reinterpret_cast<const FcChar8*>(name)));
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    return pattern;
}

void handInCopy(const FcPatternPtr& pattern) {
    std::vector<FcPatternPtr> patterns;
    patterns.emplace_back(FcPatternDuplicate(pattern.get()));
    handIn(std::move(patterns));
    matchHandedIn();
}

FcPatternPtr match(const FcPatternPtr& pattern, FcResult& result) {
    return FcPatternPtr(FcFontMatch(nullptr, pattern.get(), &result));
}

} // namespace

class WindowFontsAheadTest : public QObject {
    Q_OBJECT

private slots:
    void theFirstPaintTakesEveryMatchMadeAhead();
    void anAnswerIsFontconfigsOwnAndTakenOnce();
    void anotherConfigurationIsAskedAgain();
};

void WindowFontsAheadTest::theFirstPaintTakesEveryMatchMadeAhead() {
    const FontMatchesAheadCounts before = fontMatchesAheadCounts();
    { const WindowFontsAhead fonts; }
    const int handedIn = fontMatchesAheadCounts().handedIn - before.handedIn;
    Form1 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.grab();
    // The menu bar's font, four sizes of Arial and two of Times New Roman, each from one file
    // wherever a desktop installs a family once.
    QCOMPARE_GE(handedIn, 7);
    QCOMPARE(fontMatchesAheadCounts().taken - before.taken, 7);
}

void WindowFontsAheadTest::anAnswerIsFontconfigsOwnAndTakenOnce() {
    const FcPatternPtr pattern = askedPattern("Liberation Sans:bold:pixelsize=23");
    handInCopy(pattern);
    const int taken = fontMatchesAheadCounts().taken;
    FcResult aheadResult = FcResultNoMatch;
    const FcPatternPtr ahead = match(pattern, aheadResult);
    QCOMPARE(fontMatchesAheadCounts().taken, taken + 1);
    FcResult ownResult = FcResultNoMatch;
    const FcPatternPtr own = match(pattern, ownResult);
    QCOMPARE(fontMatchesAheadCounts().taken, taken + 1);
    QVERIFY(ahead && own);
    QVERIFY(FcPatternEqual(ahead.get(), own.get()));
    QCOMPARE(aheadResult, ownResult);
}

void WindowFontsAheadTest::anotherConfigurationIsAskedAgain() {
    const FcPatternPtr pattern = askedPattern("Liberation Serif:bold:pixelsize=29");
    handInCopy(pattern);
    const int taken = fontMatchesAheadCounts().taken;
    // Fontconfig loads its configuration anew when the installed fonts change.
    FcConfig* const first = FcConfigReference(nullptr);
    QVERIFY(FcConfigSetCurrent(FcInitLoadConfigAndFonts()));
    FcResult result = FcResultNoMatch;
    const FcPatternPtr answer = match(pattern, result);
    FcConfigSetCurrent(first);
    FcConfigDestroy(first);
    QVERIFY(answer);
    QCOMPARE(fontMatchesAheadCounts().taken, taken);
}

ORVIK_TEST_MAIN(WindowFontsAheadTest)
#include "WindowFontsAheadTest.moc"
