// "%" takes the display as a rate of the running result; "=" then applies the percentage.
#include "Keys.h"
#include "SharedSteps.h"

#include <cmath>

namespace orvik {

namespace {

// The product is formed first and then divided, which rounds differently from a rate / 100.
double Percentage(const CalculatorState& state, double rate) {
    return (state.dblResult * rate) / 100;
}

// The percentage waits in dblOperand for "=", which applies the operation recorded here.
void ShowPercentageAsOperand(CalculatorState& state, Marker previous, bool newNumber) {
    state.varOperation = Marker::Percent;
    state.varPrevOperation = previous;
    state.display = ShowNumber(state, state.dblOperand);
    state.blnPending = true;
    state.blnNewNumber = newNumber;
    state.blnEntering = false;
}

void PercentWithNothingPending(CalculatorState& state) {
    if (ShowsMessage(state)) {
        state.dblResult = 0;
        state.varOperation = Marker::Percent;
        FinishAsResult(state, false);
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
        state.dblOperand = ReadDisplay(state);
        if (state.dblOperand < 0) {
            UndefinedResultReset(state);
            return;
        }
        state.dblResult = std::sqrt(state.dblOperand);
        state.varOperation = Marker::Percent;
        FinishAsResult(state, state.dblResult == 0);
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
        // Tests the running result, not the percentage shown.
        ShowPercentageAsOperand(state, state.varOperation, state.dblResult == 0);
        return;
    case Marker::Divide:
        state.dblOperand = ReadDisplay(state);
        if (state.dblOperand == 0) {
            DivideByZeroReset(state);
            return;
        }
        state.dblOperand = Percentage(state, state.dblOperand);
        ShowPercentageAsOperand(state, Marker::Divide, false);
        return;
    case Marker::Percent:
    case Marker::None:
        return;
    }
}

} // namespace orvik
