#include "SharedSteps.h"

namespace orvik {

bool ShowsMessage(const CalculatorState& state) {
    return state.display == kDivideByZeroMessage || state.display == kUndefinedResultMessage;
}

double ReadDisplay(const CalculatorState& state) {
    if (ShowsMessage(state)) {
        return 0;
    }
    return ReadNumber(state.display, state.decimalSeparator);
}

std::string ShowNumber(const CalculatorState& state, double value) {
    return ShowNumber(value, state.decimalSeparator);
}

double Calculate(Marker operation, double left, double right) {
    switch (operation) {
    case Marker::Plus:
        return left + right;
    case Marker::Minus:
        return left - right;
    case Marker::Multiply:
        return left * right;
    case Marker::Divide:
        return left / right;
    default:
        return left;
    }
}

void DivideByZeroReset(CalculatorState& state) {
    state.dblResult = 0;
    state.dblOperand = 0;
    state.varOperation = Marker::None;
    state.varPrevOperation = Marker::None;
    state.display = kDivideByZeroMessage;
    state.blnPending = false;
    state.blnNewNumber = true;
    state.blnEntering = false;
}

void UndefinedResultReset(CalculatorState& state) {
    state.dblResult = 0;
    state.dblOperand = 0;
    state.varOperation = Marker::None;
    state.display = kUndefinedResultMessage;
    state.blnPending = false;
    state.blnNewNumber = true;
    state.blnEntering = false;
}

void FinishAsResult(CalculatorState& state, bool newNumber) {
    state.display = ShowNumber(state, state.dblResult);
    state.blnPending = true;
    state.blnNewNumber = newNumber;
    state.blnEntering = false;
}

} // namespace orvik
