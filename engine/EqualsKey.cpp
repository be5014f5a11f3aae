// "=" completes the pending operation and records it, so that a further "=" repeats it with
// the same right operand.
#include "Keys.h"
#include "SharedSteps.h"

#include <cmath>

namespace orvik {

namespace {

// The percent key left the percentage in dblOperand and the operation in varPrevOperation.
void CompletePercentage(CalculatorState& state) {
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
    default:
        return;
    }
}

// A repeat works on dblResult and dblOperand alone; a number typed since is ignored.
void RepeatLastOperation(CalculatorState& state) {
    switch (state.varPrevOperation) {
    case Marker::Plus:
    case Marker::Minus:
    case Marker::Multiply:
        state.dblResult = Calculate(state.varPrevOperation, state.dblResult, state.dblOperand);
        FinishAsResult(state, state.dblResult == 0);
        return;
    case Marker::Divide:
        if (state.dblOperand == 0) {
            DivideByZeroReset(state);
            return;
        }
        state.dblResult = Calculate(Marker::Divide, state.dblResult, state.dblOperand);
        FinishAsResult(state, false);
        return;
    case Marker::Sqr:
        if (state.dblResult < 0) {
            UndefinedResultReset(state);
            return;
        }
        state.dblResult = std::sqrt(state.dblResult);
        FinishAsResult(state, state.dblResult == 0);
        return;
    default:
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
        CompletePercentage(state);
        return;
    case Marker::Equals:
        RepeatLastOperation(state);
        return;
    case Marker::None:
        return;
    }
}

} // namespace orvik
