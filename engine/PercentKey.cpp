// "%" takes the display as a rate of the running result; "=" then applies the percentage.
#include "Keys.h"
#include "SharedSteps.h"

namespace orvik {

namespace {

// The product is formed first and then divided, which rounds differently from a rate / 100.
double Percentage(const CalculatorState& state, double rate) {
    return (state.dblResult * rate) / 100;
}

void PercentWithNothingPending(CalculatorState& state) {
    if (ShowsMessage(state)) {
        StartFromMessage(state, Marker::Percent);
        return;
    }
    // With nothing to take a percentage of, the display becomes a "0" that digits append to.
    state.display = '0';
    state.blnPending = false;
    state.blnNewNumber = false;
    state.blnEntering = false;
}

} // namespace

void cboProcent(CalculatorState& state) {
    state.blnPoint = false;
    if (!state.blnPending) {
        PercentWithNothingPending(state);
        return;
    }
    switch (state.varOperation) {
    case Marker::Sqr:
        // Under a pending root the key roots the display instead of taking a percentage.
        RootOfDisplayAsResult(state, Marker::Percent);
        return;
    case Marker::Equals:
        state.dblOperand = Percentage(state, ReadDisplay(state));
        state.varOperation = Marker::Percent;
        state.varPrevOperation = Marker::Equals;
        state.dblResult = state.dblOperand;
        FinishAsResult(state, state.dblResult == 0);
        return;
    case Marker::Plus:
    case Marker::Minus:
    case Marker::Multiply:
        state.dblOperand = Percentage(state, ReadDisplay(state));
        // The percentage waits in dblOperand for "="; blnNewNumber tests the running result,
        // not the percentage shown.
        ShowOperand(state, Marker::Percent, state.varOperation, state.dblResult == 0);
        return;
    case Marker::Divide:
        // The rate is tested for zero before the percentage is formed.
        if (!ReadDivisor(state)) {
            return;
        }
        state.dblOperand = Percentage(state, state.dblOperand);
        ShowOperand(state, Marker::Percent, Marker::Divide, false);
        return;
    case Marker::Percent:
    case Marker::None:
        return;
    }
}

} // namespace orvik
