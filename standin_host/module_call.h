// Calls of module routines that check the stack pointer on return.
//
//   double value = standin::CallChecked(callback, variable);   // inside RunGuarded
//
// Every routine of a module removes its own arguments (stdcall). A routine
// built with another convention returns with the stack pointer elsewhere,
// and code compiled for stdcall would then run on a wrong stack. These
// calls are made from a small assembly routine that pushes the arguments,
// calls, compares the stack pointer with where it belongs, puts it back and
// hands over the result (EAX, or the FLOAT64 on the x87 stack). A routine
// that moved it ends the guarded call with a kStackPointerMoved fault that
// names the routine's address (see fault_guard.h).
#pragma once

#include <cstdint>

#include "frame/abi.h"

namespace standin {

uint32_t CallChecked(PlainRoutine routine);
uint32_t CallChecked(ParameterRoutine routine, uint32_t parameter);
double CallChecked(ValueCallback callback, HostVariable* variable);
uint32_t CallChecked(MouseHandler handler, PixelPoint* position, uint32_t event);

}  // namespace standin
