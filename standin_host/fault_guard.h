// Calls into module code that cannot take the host down with them.
//
//   standin::Fault fault;
//   if (!standin::RunGuarded(&Thunk, &context, &fault))
//     report(standin::DescribeFault(fault));   // "access violation reading 0x00000004"
//
// A hardware exception (access violation, illegal instruction, integer
// division by zero, breakpoint, floating-point trap, ...) raised on this
// thread while the call runs is stopped by a vectored exception handler,
// which resumes the thread at the point where RunGuarded started the call.
// The x87 and SSE control state, the direction flag and the thread's
// exception-registration chain are put back as they were before the call.
// Frames of the interrupted call are abandoned: nothing in them is unwound.
//
// Software exceptions (C++ throws, debugger notifications) pass through
// untouched, and so does a fault on any thread other than the caller's.
// Guards nest.
#pragma once

#include <cstdint>
#include <string>

namespace standin {

struct Fault {
  uint32_t code = 0;      // Windows exception code, e.g. 0xC0000005
  uint32_t address = 0;   // address of the faulting instruction
  // Access violations: 0 read, 1 write, 8 execute, and the address touched.
  uint32_t access = 0;
  uint32_t target = 0;
  bool has_target = false;
};

// Runs call(context). True when it returned; false when it faulted, with
// *fault filled in.
bool RunGuarded(void (*call)(void*), void* context, Fault* fault);

// "access violation reading 0x00000004", "integer division by zero", ...
std::string DescribeFault(const Fault& fault);

// "0x6a2c1234 (vario10.gau+0x1234)": the address and the module holding it,
// if any.
std::string DescribeAddress(uint32_t address);

}  // namespace standin
