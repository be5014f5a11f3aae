// "Sqr" roots the display, or under a pending percentage the percentage itself. Under a
// pending "+", "*" or "/" it applies the root to the running result at once; a pending "-" is
// left for "=" to subtract.
#include "Keys.h"
#include "SharedSteps.h"

#include <cmath>

namespace orvik {

namespace {

// The root becomes the right operand and is shown; previous records which operation it
// belongs to, for "=".
void ShowRootAsOperand(CalculatorState& state, Marker previous) {
    state.dblOperand = std::sqrt(state.dblOperand);
    state.varOperation = Marker::Sqr;
    state.varPrevOperation = previous;
    state.display = ShowNumber(state, state.dblOperand);
    state.blnPending = true;
    state.blnNewNumber = false;
    state.blnEntering = false;
}

void RootOfDisplayWithNothingPending(CalculatorState& state) {
    if (ShowsMessage(state)) {
        state.dblResult = 0;
        state.varOperation = Marker::Sqr;
        FinishAsResult(state, false);
        return;
    }
    state.dblResult = ReadDisplay(state);
    if (state.dblResult < 0) {
        // The undefined-result reset, but with "Sqr" left in force.
        state.display = kUndefinedResultMessage;
        state.dblResult = 0;
        state.dblOperand = 0;
        state.varOperation = Marker::Sqr;
        state.blnPending = false;
        state.blnNewNumber = true;
        state.blnEntering = false;
        return;
    }
    state.dblResult = std::sqrt(state.dblResult);
    state.varOperation = Marker::Sqr;
    FinishAsResult(state, false);
}

} // namespace

void cboSqr(CalculatorState& state) {
    state.blnPoint = false;
    if (!state.blnPending) {
        RootOfDisplayWithNothingPending(state);
        return;
    }
    switch (state.varOperation) {
    case Marker::Percent:
        if (state.dblOperand < 0) {
            UndefinedResultReset(state);
            return;
        }
        state.dblOperand = std::sqrt(state.dblOperand);
        state.blnPending = true;
        state.blnEntering = false;
        state.display = ShowNumber(state, state.dblOperand);
        return;
    case Marker::Sqr:
    case Marker::Equals:
        state.dblOperand = ReadDisplay(state);
        if (state.dblOperand < 0) {
            UndefinedResultReset(state);
            return;
        }
        state.dblResult = std::sqrt(state.dblOperand);
        state.varOperation = Marker::Sqr;
        FinishAsResult(state, state.dblResult == 0);
        return;
    case Marker::Plus:
        state.dblOperand = ReadDisplay(state);
        if (state.dblOperand < 0) {
            UndefinedResultReset(state);
            return;
        }
        if (state.dblOperand == 0) {
            // A root of 0 adds nothing: the running result is shown and "+" stays pending.
            state.display = ShowNumber(state, state.dblResult);
            return;
        }
        ShowRootAsOperand(state, Marker::Plus);
        state.dblResult = state.dblResult + state.dblOperand;
        return;
    case Marker::Minus:
        state.dblOperand = ReadDisplay(state);
        if (state.dblOperand < 0) {
            UndefinedResultReset(state);
            return;
        }
        ShowRootAsOperand(state, Marker::Minus);
        return;
    case Marker::Multiply:
        state.dblOperand = ReadDisplay(state);
        if (state.dblOperand < 0) {
            UndefinedResultReset(state);
            return;
        }
        ShowRootAsOperand(state, Marker::Multiply);
        state.dblResult = state.dblResult * state.dblOperand;
        return;
    case Marker::Divide:
        state.dblOperand = ReadDisplay(state);
        if (state.dblOperand == 0) {
            DivideByZeroReset(state);
            return;
        }
        if (state.dblOperand < 0) {
            UndefinedResultReset(state);
            return;
        }
        ShowRootAsOperand(state, Marker::Divide);
        state.dblResult = state.dblResult / state.dblOperand;
        return;
    case Marker::None:
        return;
    }
}

} // namespace orvik
