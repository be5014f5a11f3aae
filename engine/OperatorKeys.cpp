// The four binary operators: each completes the operation already pending, shows the running
// result and makes its own marker pending. Calculations chain from left to right.
#include "Keys.h"
#include "SharedSteps.h"

namespace orvik {

namespace {

void OperatorKey(CalculatorState& state, Marker key) {
    state.blnPoint = false;
    double value = 0;
    if (!state.blnPending) {
        if (ShowsMessage(state)) {
            StartFromMessage(state, key);
            return;
        }
        value = ReadDisplay(state);
    } else {
        switch (state.varOperation) {
        case Marker::Equals:
            // After "=" the display starts a new calculation.
            state.dblOperand = ReadDisplay(state);
            state.dblResult = state.dblOperand;
            state.varOperation = key;
            FinishAsResult(state, state.dblResult == 0);
            return;
        case Marker::Plus:
        case Marker::Minus:
        case Marker::Multiply:
            state.dblOperand = ReadDisplay(state);
            value = Calculate(state.varOperation, state.dblResult, state.dblOperand);
            break;
        case Marker::Divide:
            if (!ReadDivisor(state)) {
                return;
            }
            value = Calculate(Marker::Divide, state.dblResult, state.dblOperand);
            break;
        case Marker::Sqr:
            // The square-root key has already applied its root to the running result.
            state.dblOperand = ReadDisplay(state);
            value = state.dblResult;
            break;
        case Marker::Percent:
        case Marker::None:
            return;
        }
    }
    state.dblResult = value;
    state.varOperation = key;
    FinishAsResult(state, false);
}

} // namespace

void cboPlus(CalculatorState& state) { OperatorKey(state, Marker::Plus); }
void cboMinus(CalculatorState& state) { OperatorKey(state, Marker::Minus); }
void cboMul(CalculatorState& state) { OperatorKey(state, Marker::Multiply); }
void cboDev(CalculatorState& state) { OperatorKey(state, Marker::Divide); }

} // namespace orvik
