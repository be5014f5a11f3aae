// "=" completes the pending operation and records it, so that a further "=" repeats it with
// the same right operand.
#include "Keys.h"
#include "SharedSteps.h"

#include <cmath>

namespace orvik {

namespace {

// Applies varPrevOperation once more to dblResult, with dblOperand as its right operand, and
// shows the result with "=" in force. A zero divisor ends in DivideByZeroReset and a root of a
// negative result in UndefinedResultReset; a marker that names no operation changes nothing.
void ApplyPreviousOperation(CalculatorState& state) {
    switch (state.varPrevOperation) {
    case Marker::Plus:
    case Marker::Minus:
    case Marker::Multiply:
        state.dblResult = Calculate(state.varPrevOperation, state.dblResult, state.dblOperand);
        state.varOperation = Marker::Equals;
        FinishAsResult(state, state.dblResult == 0);
        return;
    case Marker::Divide:
        if (state.dblOperand == 0) {
            DivideByZeroReset(state);
            return;
        }
        state.dblResult = Calculate(Marker::Divide, state.dblResult, state.dblOperand);
        state.varOperation = Marker::Equals;
        FinishAsResult(state, false);
        return;
    case Marker::Sqr:
        if (state.dblResult < 0) {
            UndefinedResultReset(state);
            return;
        }
        state.dblResult = std::sqrt(state.dblResult);
        state.varOperation = Marker::Equals;
        FinishAsResult(state, state.dblResult == 0);
        return;
    case Marker::None:
    case Marker::Percent:
    case Marker::Equals:
        return;
    }
}

} // namespace

void cboResult(CalculatorState& state) {
    state.blnPoint = false;
    if (!state.blnPending) {
        if (ShowsMessage(state)) {
            // No marker is left in force, so only C or a store ends the pending state.
            StartFromMessage(state, Marker::None);
            return;
        }
        state.dblResult = ReadDisplay(state);
        state.varOperation = Marker::Equals;
        FinishAsResult(state, false);
        return;
    }
    switch (state.varOperation) {
    case Marker::Plus:
    case Marker::Minus:
    case Marker::Multiply:
        state.dblOperand = ReadDisplay(state);
        state.dblResult = Calculate(state.varOperation, state.dblResult, state.dblOperand);
        state.varPrevOperation = state.varOperation;
        state.varOperation = Marker::Equals;
        FinishAsResult(state, false);
        return;
    case Marker::Divide:
        if (!ReadDivisor(state)) {
            return;
        }
        state.dblResult = Calculate(Marker::Divide, state.dblResult, state.dblOperand);
        state.varPrevOperation = Marker::Divide;
        state.varOperation = Marker::Equals;
        FinishAsResult(state, false);
        return;
    case Marker::Sqr:
        // The square-root key applied a pending "+", "*" or "/" itself and left "-" to here.
        state.dblOperand = ReadDisplay(state);
        if (state.varPrevOperation == Marker::Minus) {
            state.dblResult = state.dblResult - state.dblOperand;
        }
        state.varOperation = Marker::Equals;
        state.varPrevOperation = Marker::Sqr;
        FinishAsResult(state, false);
        return;
    case Marker::Percent:
        // The percent key left the percentage in dblOperand for the operation before it; "="
        // never roots a percentage, so a "Sqr" before it leaves nothing to complete.
        if (state.varPrevOperation != Marker::Sqr) {
            ApplyPreviousOperation(state);
        }
        return;
    case Marker::Equals:
        // A repeat works on dblResult and dblOperand alone; a number typed since is ignored.
        ApplyPreviousOperation(state);
        return;
    case Marker::None:
        return;
    }
}

} // namespace orvik
