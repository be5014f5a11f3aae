// The digit, decimal-point and sign keys: they build the number in the display as text.
#include "Keys.h"
#include "SharedSteps.h"

namespace orvik {

namespace {

void TypeDigit(CalculatorState& state, char digit) {
    if (state.blnNewNumber) {
        state.display = digit;
        state.blnEntering = true;
        state.blnNewNumber = false;
    } else if (state.blnPending && !state.blnEntering) {
        state.display = digit;
        state.blnEntering = true;
    } else {
        state.display += digit;
    }
}

} // namespace

// A 0 typed where a number would begin shows "0" and changes no flag, so the next digit
// replaces it.
void cbo0(CalculatorState& state) {
    if (state.blnNewNumber || (state.blnPending && !state.blnEntering)) {
        state.display = '0';
    } else {
        state.display += '0';
    }
}

void cbo1(CalculatorState& state) { TypeDigit(state, '1'); }
void cbo2(CalculatorState& state) { TypeDigit(state, '2'); }
void cbo3(CalculatorState& state) { TypeDigit(state, '3'); }
void cbo4(CalculatorState& state) { TypeDigit(state, '4'); }
void cbo5(CalculatorState& state) { TypeDigit(state, '5'); }
void cbo6(CalculatorState& state) { TypeDigit(state, '6'); }
void cbo7(CalculatorState& state) { TypeDigit(state, '7'); }
void cbo8(CalculatorState& state) { TypeDigit(state, '8'); }
void cbo9(CalculatorState& state) { TypeDigit(state, '9'); }

// The point goes to whatever non-zero number is shown, a result included; only the operator,
// equals, square-root, percent and clear keys allow a second one.
void cboDec(CalculatorState& state) {
    if (state.blnPoint) {
        return;
    }
    if (ReadDisplay(state) != 0) {
        state.display += state.decimalSeparator;
    } else {
        state.display = "0" + state.decimalSeparator;
        state.blnNewNumber = false;
        state.blnEntering = true;
    }
    state.blnPoint = true;
}

// Only the display changes, so a repeated "=" still works on the unsigned operand.
void cboPM(CalculatorState& state) { state.display = ShowNumber(state, ReadDisplay(state) * -1); }

} // namespace orvik
