// Fuzzes key sequences on the engine: the first byte picks the decimal separator, every further
// byte a key of the keypad. After every key the state must keep what all keys rely on.
#include "ReferenceNumbers.h"
#include "Require.h"
#include "Separators.h"

#include "CalculatorState.h"
#include "KeyTable.h"
#include "SharedSteps.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using namespace orvik;
using namespace orvik::fuzz;

namespace {

// What a key may do to the display, and so what it must leave alone.
enum class Kind { Digit, Point, Sign, Recall, Memory, Clear, ClearEntry, Calculation };

// Sorts a key by its control name. A name that matches no test counts as a calculation, so a new
// key of another kind needs its own case here or it is held to the wrong rules.
Kind kindOf(std::string_view control) {
    // "cboC" is four characters long too, so the last one must be tested for a digit.
    if (control.size() == 4 && control.starts_with("cbo") && control[3] >= '0' &&
        control[3] <= '9') {
        return Kind::Digit;
    }
    if (control == "cboDec") {
        return Kind::Point;
    }
    if (control == "cboPM") {
        return Kind::Sign;
    }
    if (control == "cboMR") {
        return Kind::Recall;
    }
    if (control == "cboMC" || control == "cboMS" || control == "cboMPlus") {
        return Kind::Memory;
    }
    if (control == "cboC") {
        return Kind::Clear;
    }
    if (control == "cboCE") {
        return Kind::ClearEntry;
    }
    return Kind::Calculation;
}

// Up to 60 bytes stay whole; a text of 200 bytes becomes its first 30 followed by "...(200
// bytes)".
std::string shortText(std::string_view text) {
    return text.size() <= 60
               ? std::string(text)
               : std::string(text.substr(0, 30)) + "...(" + std::to_string(text.size()) + " bytes)";
}

// The numbers go through exactText because two doubles that differ can look the same in the 15
// digits of the display.
std::string describe(const CalculatorState& state) {
    return "{display \"" + shortText(state.display) + "\", indicator \"" + state.indicator +
           "\", dblResult " + exactText(state.dblResult) + ", dblOperand " +
           exactText(state.dblOperand) + ", dblMemory " + exactText(state.dblMemory) +
           ", varOperation \"" + std::string(markerText(state.varOperation)) +
           "\", varPrevOperation \"" + std::string(markerText(state.varPrevOperation)) +
           "\", blnNewNumber " + std::to_string(state.blnNewNumber) + ", blnPending " +
           std::to_string(state.blnPending) + ", blnEntering " + std::to_string(state.blnEntering) +
           ", blnPoint " + std::to_string(state.blnPoint) + ", separator \"" +
           state.decimalSeparator + "\"}";
}

bool validMarker(Marker marker) {
    constexpr std::array<std::string_view, 8> kTexts{"", "+", "-", "*", "/", "Sqr", "%", "="};
    const auto raw = static_cast<unsigned>(marker);
    // The range test comes first, so markerText is not called with a value above Marker::Equals,
    // which must stay the highest marker. The last test lets None, and no other marker, have an
    // empty text.
    return raw <= static_cast<unsigned>(Marker::Equals) &&
           std::ranges::find(kTexts, markerText(marker)) != kTexts.end() &&
           (marker == Marker::None) == markerText(marker).empty();
}

bool isMessage(std::string_view display) {
    return display == kDivideByZeroMessage || display == kUndefinedResultMessage;
}

// Checks one key press by comparing the state before it with the state after it. It keeps
// references only, so both states and the key must outlive it.
class KeyCheck {
public:
    KeyCheck(const CalculatorState& before, const CalculatorState& after, const KeyInfo& key)
        : before_(before), after_(after), key_(key) {}

    void run() const {
        // The first broken property aborts the run, so the order decides which one is reported.
        // checkDisplay also relies on the earlier steps: it takes the separator and the recalled
        // memory from after_, once they are known to equal those in before_.
        checkInvariants();
        checkUntouchedFields();
        checkDisplay();
    }

private:
    void expect(bool holds, const char* property) const {
        // The two descriptions are built only on a failure, which spares every passing check that
        // work.
        if (!holds) {
            fail(property, "key " + std::string(key_.caption) + "\nbefore " + describe(before_) +
                               "\nafter  " + describe(after_));
        }
    }

    void checkInvariants() const {
        expect(!after_.display.empty(), "the display is never empty");
        // This holds one way only: "M" may stand beside a memory of 0, but an empty indicator may
        // not stand beside any other value.
        expect(after_.indicator == "M" || (after_.indicator.empty() && after_.dblMemory == 0),
               "the indicator is \"M\", or \"\" with an empty memory");
        expect(validMarker(after_.varOperation) && validMarker(after_.varPrevOperation),
               "the markers hold one of their texts");
        // The percent key stores the operation its percentage belongs to, an arithmetic marker or
        // "=", and puts "%" in varOperation instead.
        expect(after_.varPrevOperation != Marker::Percent, "varPrevOperation is never \"%\"");
        expect(after_.decimalSeparator == before_.decimalSeparator, "the separator stays");
    }

    void checkUntouchedFields() const {
        const Kind kind = kindOf(key_.control);
        if (kind != Kind::Memory) {
            // With sameDouble a NaN kept in memory counts as unchanged, which == would deny, and a
            // zero that changes sign counts as a change.
            expect(sameDouble(after_.dblMemory, before_.dblMemory) &&
                       after_.indicator == before_.indicator,
                   "only the memory keys change the memory and its indicator");
        }
        // blnNewNumber, blnEntering and blnPoint are left out of this comparison because these
        // keys may change them.
        if (kind == Kind::Digit || kind == Kind::Point || kind == Kind::Sign) {
            expect(sameDouble(after_.dblResult, before_.dblResult) &&
                       sameDouble(after_.dblOperand, before_.dblOperand) &&
                       after_.varOperation == before_.varOperation &&
                       after_.varPrevOperation == before_.varPrevOperation &&
                       after_.blnPending == before_.blnPending,
                   "the number entry keys change only the display and the entry flags");
        }
        if (kind == Kind::Clear) {
            // A newly built state supplies the expected values, so a changed default needs no
            // change here. The memory and its indicator are copied over because C keeps them.
            CalculatorState load(before_.decimalSeparator);
            load.dblMemory = before_.dblMemory;
            load.indicator = before_.indicator;
            expect(after_.display == load.display && after_.dblResult == 0 &&
                       after_.dblOperand == 0 && sameDouble(after_.dblMemory, load.dblMemory) &&
                       after_.indicator == load.indicator &&
                       after_.varOperation == load.varOperation &&
                       after_.varPrevOperation == load.varPrevOperation &&
                       after_.blnNewNumber == load.blnNewNumber &&
                       after_.blnPending == load.blnPending &&
                       after_.blnEntering == load.blnEntering && after_.blnPoint == load.blnPoint,
                   "C brings back the load state but for the memory");
        }
    }

    // A shown number must be what "%.15G" writes, and read back as strtod reads that text.
    void expectShown(double value) const {
        expect(after_.display == referenceShow(value, after_.decimalSeparator),
               "a shown number is written as \"%.15G\" writes it");
        expectReadsBack();
    }

    // Compares two readers of the same text, not the text with the value it came from: 1/3 is
    // shown as "0.333333333333333", which reads back as a slightly different double.
    void expectReadsBack() const {
        expect(
            sameDouble(ReadDisplay(after_), referenceRead(after_.display, after_.decimalSeparator)),
            "a shown number reads back as that number rounded to 15 significant digits");
    }

    bool shows(double value) const {
        return after_.display == referenceShow(value, after_.decimalSeparator);
    }

    void checkDisplay() const {
        const std::string& was = before_.display;
        const std::string& shown = after_.display;
        const std::string& separator = after_.decimalSeparator;
        switch (kindOf(key_.control)) {
        case Kind::Digit: {
            // The caption of a digit key must begin with the digit that it types.
            const char digit = key_.caption.front();
            expect(shown == std::string(1, digit) || shown == was + digit,
                   "a digit replaces the display or is appended to it");
            return;
        }
        case Kind::Point:
            expect(shown == was || shown == was + separator || shown == "0" + separator,
                   "the point is appended, starts \"0\" and the separator, or does nothing");
            return;
        case Kind::Sign:
            // The expected value comes from the old display, not from dblResult: "5" must become
            // "-5", "Overflow" becomes "-Overflow", and "0" stays "0" because a negative zero is
            // shown without its sign.
            expectShown(ReadDisplay(before_) * -1);
            return;
        case Kind::Recall:
            expectShown(after_.dblMemory);
            return;
        case Kind::Memory:
            expect(shown == was, "the memory keys leave the display alone");
            return;
        case Kind::Clear:
        case Kind::ClearEntry:
            expect(shown == "0", "C and CE show \"0\"");
            return;
        case Kind::Calculation:
            // Messages are sorted out first, since they match neither number: the reset sets both
            // to 0, which would show as "0".
            if (isMessage(shown)) {
                expect(after_.dblResult == 0 && after_.dblOperand == 0 && !after_.blnPending &&
                           after_.blnNewNumber && !after_.blnEntering,
                       "a message comes with the reset of the calculation");
                return;
            }
            // Either field may be the one shown: an operator key shows dblResult, while "%" under
            // a pending "+" shows dblOperand.
            if (shows(after_.dblResult) || shows(after_.dblOperand)) {
                expectReadsBack();
                return;
            }
            // An operator pressed while "%" is in force returns without touching the display, so
            // digits typed since then may match neither number. "%" with nothing pending writes
            // "0" and leaves dblResult alone.
            expect(shown == was || shown == "0",
                   "a calculation shows its result, its operand, a message, \"0\" or nothing new");
            return;
        }
    }

    const CalculatorState& before_;
    const CalculatorState& after_;
    const KeyInfo& key_;
};

} // namespace

// Each input starts from a new state, so the same bytes repeat the same key sequence. A first byte
// of 4 picks separator 4 % 3 = 1, the comma; an input of one byte presses no key.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const auto keys = keyTable();
    CalculatorState state{std::string(separatorOf(data[0]))};
    for (std::size_t i = 1; i < size; ++i) {
        const KeyInfo& key = keys[data[i] % keys.size()];
        // The key changes state in place, so the copy must be taken before it runs.
        const CalculatorState before = state;
        key.operation(state);
        KeyCheck(before, state, key).run();
    }
    return 0;
}
