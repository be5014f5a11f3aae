// MC, MR, MS and M+: one number kept apart from the calculation.
#include "Keys.h"
#include "SharedSteps.h"

namespace orvik {

void cboMC(CalculatorState& state) {
    state.dblMemory = 0;
    state.indicator.clear();
}

// With an operation pending the recalled number is the right operand; otherwise it starts
// the calculation, and blnPending is set whatever marker is in force.
void cboMR(CalculatorState& state) {
    state.display = ShowNumber(state, state.dblMemory);
    if (state.blnPending) {
        state.dblOperand = state.dblMemory;
    } else {
        state.dblResult = state.dblMemory;
        state.blnPending = true;
        state.blnNewNumber = false;
        state.blnEntering = false;
    }
}

// A non-zero store lets the markers alone decide whether anything is pending.
void cboMS(CalculatorState& state) {
    state.dblMemory = ReadDisplay(state);
    state.blnNewNumber = true;
    if (state.dblMemory != 0) {
        state.indicator = "M";
        state.blnPending =
            !(state.varOperation == Marker::None && state.varPrevOperation == Marker::None);
        state.blnEntering = false;
    } else {
        state.indicator.clear();
    }
}

// The indicator stays "M" even when the sum comes to 0.
void cboMPlus(CalculatorState& state) {
    const double shown = ReadDisplay(state);
    if (shown == 0) {
        return;
    }
    state.dblMemory += shown;
    state.indicator = "M";
    state.blnEntering = true;
    state.blnNewNumber = true;
}

} // namespace orvik
