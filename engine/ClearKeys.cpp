// C clears the calculation, CE the entry; neither touches the memory.
#include "Keys.h"

namespace orvik {

void cboC(CalculatorState& state) {
    state.display = "0";
    state.dblResult = 0;
    state.dblOperand = 0;
    state.blnNewNumber = true;
    state.blnPending = false;
    state.blnEntering = false;
    state.blnPoint = false;
    state.varOperation = Marker::None;
    state.varPrevOperation = Marker::None;
}

// CE sets blnPending even with nothing pending: the operator keys then find no marker and do
// nothing until C, or a store of a non-zero number, clears it.
void cboCE(CalculatorState& state) {
    state.display = "0";
    state.dblOperand = 0;
    state.blnNewNumber = true;
    state.blnPending = true;
    state.blnEntering = false;
    state.blnPoint = false;
}

} // namespace orvik
