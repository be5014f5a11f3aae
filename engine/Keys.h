#pragma once

#include "CalculatorState.h"

// One operation per key, named after the key's control.
namespace orvik {

// Number entry
void cbo0(CalculatorState& state);
void cbo1(CalculatorState& state);
void cbo2(CalculatorState& state);
void cbo3(CalculatorState& state);
void cbo4(CalculatorState& state);
void cbo5(CalculatorState& state);
void cbo6(CalculatorState& state);
void cbo7(CalculatorState& state);
void cbo8(CalculatorState& state);
void cbo9(CalculatorState& state);
void cboDec(CalculatorState& state);
void cboPM(CalculatorState& state);

// Binary operators
void cboPlus(CalculatorState& state);
void cboMinus(CalculatorState& state);
void cboMul(CalculatorState& state);
void cboDev(CalculatorState& state);

// Equals, square root, percent
void cboResult(CalculatorState& state);
void cboSqr(CalculatorState& state);
void cboProcent(CalculatorState& state);

// Clear
void cboC(CalculatorState& state);
void cboCE(CalculatorState& state);

// Memory
void cboMC(CalculatorState& state);
void cboMR(CalculatorState& state);
void cboMS(CalculatorState& state);
void cboMPlus(CalculatorState& state);

} // namespace orvik
