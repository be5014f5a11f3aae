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
    ShowOperand(state, Marker::Sqr, previous, false);
}

void RootOfDisplayWithNothingPending(CalculatorState& state) {
    if (ShowsMessage(state)) {
        StartFromMessage(state, Marker::Sqr);
        return;
    }
    state.dblResult = ReadDisplay(state);
    if (state.dblResult < 0) {
        // With nothing pending the reset leaves "Sqr" in force.
        UndefinedResultReset(state);
        state.varOperation = Marker::Sqr;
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
        RootOfDisplayAsResult(state, Marker::Sqr);
        return;
    case Marker::Plus:
        if (!ReadRootArgument(state)) {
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
        if (!ReadRootArgument(state)) {
            return;
        }
        ShowRootAsOperand(state, Marker::Minus);
        return;
    case Marker::Multiply:
        if (!ReadRootArgument(state)) {
            return;
        }
        ShowRootAsOperand(state, Marker::Multiply);
        state.dblResult = state.dblResult * state.dblOperand;
        return;
    case Marker::Divide:
        // The zero divisor is tested before the sign.
        if (!ReadDivisor(state)) {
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
