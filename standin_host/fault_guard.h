// Calls into module code that cannot take the host down with them.
//
//   standin::Fault fault;
//   if (!standin::RunGuarded(&Thunk, &context, &fault))
//     report(standin::DescribeFault(fault));   // "access violation reading 0x00000004"
//
// A hardware exception (access violation, illegal instruction, integer
// division by zero, breakpoint, floating-point trap, stack overflow, ...)
// raised on this thread while the call runs is stopped by a vectored
// exception handler, which resumes the thread at the point where RunGuarded
// started the call. The x87 and SSE control state, the direction flag and
// the thread's exception-registration chain are put back as they were
// before the call; after a stack overflow the stack's guard page is set
// again, so the next overflow is caught too. Frames of the interrupted call
// are abandoned: nothing in them is unwound. Code running under a guard
// (the checked calls of module_call.h) can abandon the call the same way
// with AbandonGuardedCall.
//
// Software exceptions (C++ throws, debugger notifications) pass through
// untouched, and so does a fault on a thread that has no guard running.
// Every thread has its own guards; guards nest.
//
// Watchdog. Every guarded call has a time limit (5 s unless set otherwise
// with SetCallTimeLimit; 0 turns the limit off). A call that runs over it
// ends the program: one line on stderr,
//   "standin_host: UpdateRoutine of hang.gau did not return within 5 s",
// and exit status 1. A call cannot be taken back from a routine that never
// returns (it may hold the loader's lock, or be half way through anything),
// so the watchdog does not try.
#pragma once

#include <cstdint>
#include <string>

namespace standin {

// Fault code of a routine that returned with the stack pointer elsewhere
// than where its calling convention leaves it (a customer code: bit 29).
inline constexpr uint32_t kStackPointerMoved = 0xE0535001u;

struct Fault {
  uint32_t code = 0;      // Windows exception code, e.g. 0xC0000005
  uint32_t address = 0;   // address of the faulting instruction (or routine)
  // Access violations: 0 read, 1 write, 8 execute, and the address touched.
  uint32_t access = 0;
  uint32_t target = 0;
  bool has_target = false;
  int32_t stack_moved = 0;  // kStackPointerMoved: bytes the stack pointer ended off
};

// What a guarded call runs, for the watchdog's report: routine(context) and
// the module, by its image once loaded, or by its file while it loads.
// routine(context) is only called when the call has run over its limit, on
// the watchdog's thread, while the guarded thread is held in the module's
// own code (if `module` is known).
struct CallName {
  std::string (*routine)(const void* context) = nullptr;  // "UpdateRoutine"
  const void* context = nullptr;
  const void* module = nullptr;  // the module's image
  const char* file = nullptr;    // else its file
};

// Runs call(context). True when it returned; false when it faulted, with
// *fault filled in. `name` may be null (the watchdog then names no routine).
bool RunGuarded(void (*call)(void*), void* context, Fault* fault,
                const CallName* name = nullptr);

// Ends the innermost guarded call of this thread with `fault`, as if the
// processor had raised it; returns only when no guard is running.
void AbandonGuardedCall(const Fault& fault);

// The watchdog's time limit for each guarded call, in milliseconds; 0 is
// no limit. Applies to calls that start after it is set.
void SetCallTimeLimit(uint32_t milliseconds);
uint32_t CallTimeLimit();
inline constexpr uint32_t kDefaultCallTimeLimit = 5000;
inline constexpr uint32_t kMaxCallTimeLimit = 3600 * 1000;
// Reads a time limit given in seconds ("5", "0.5", "0"), whole text,
// decimal, 0 to kMaxCallTimeLimit; false when the text is anything else.
bool ParseTimeLimit(const char* text, uint32_t* milliseconds);

// "access violation reading 0x00000004", "integer division by zero", ...
std::string DescribeFault(const Fault& fault);

// "0x6a2c1234 (vario10.gau+0x1234)": the address and the module holding it,
// if any.
std::string DescribeAddress(uint32_t address);

// "vario10.gau": the file name of the module whose image holds `address`,
// or empty.
std::string ModuleFileName(const void* address);

}  // namespace standin
