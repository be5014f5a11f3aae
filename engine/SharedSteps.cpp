/*
 * Carries out the steps that several keys have in common, each on the CalculatorState passed in. A
 * key reads the display into dblOperand through ReadDivisor or ReadRootArgument and goes on only
 * when they return true, since false means the state has already been reset to a message.
 * FinishAsResult writes the display from dblResult and ShowOperand from dblOperand, so that field
 * must be set before the call.
 */
#include "SharedSteps.h"

#include <cmath>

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
    // The other markers pass left through unchanged, so Marker::Equals with 7 and 2 gives 7.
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

bool ReadDivisor(CalculatorState& state) {
    state.dblOperand = ReadDisplay(state);
    // A negative zero equals 0 and resets too, while a NaN compares unequal and goes on as a
    // divisor.
    if (state.dblOperand == 0) {
        DivideByZeroReset(state);
        return false;
    }
    return true;
}

bool ReadRootArgument(CalculatorState& state) {
    state.dblOperand = ReadDisplay(state);
    // Negative zero and NaN are not below 0, so both go on to the root.
    if (state.dblOperand < 0) {
        UndefinedResultReset(state);
        return false;
    }
    return true;
}

void RootOfDisplayAsResult(CalculatorState& state, Marker operation) {
    if (!ReadRootArgument(state)) {
        return;
    }
    state.dblResult = std::sqrt(state.dblOperand);
    state.varOperation = operation;
    FinishAsResult(state, state.dblResult == 0);
}

void StartFromMessage(CalculatorState& state, Marker operation) {
    state.dblResult = 0;
    state.varOperation = operation;
    FinishAsResult(state, false);
}

// dblResult is not touched here: 200 + 10 % arrives with dblOperand 20, shows "20" and keeps 200,
// with Marker::Plus in varPrevOperation.
void ShowOperand(CalculatorState& state, Marker operation, Marker previous, bool newNumber) {
    state.varOperation = operation;
    state.varPrevOperation = previous;
    state.display = ShowNumber(state, state.dblOperand);
    state.blnPending = true;
    state.blnNewNumber = newNumber;
    state.blnEntering = false;
}

} // namespace orvik
