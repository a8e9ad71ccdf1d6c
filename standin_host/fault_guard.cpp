#include "standin_host/fault_guard.h"

#include <windows.h>

#include <cstdio>

namespace standin {
namespace {

constexpr DWORD kDirectionFlag = 0x400;
constexpr DWORD kTrapFlag = 0x100;
// Room left above the resumed code for the frames of the abandoned call.
constexpr uint32_t kResumeGap = 256;

struct Guard {
  void* jump[5];    // __builtin_setjmp buffer
  uint32_t stack;   // stack pointer as the call began
  DWORD thread;
  Fault fault;
  Guard* outer;
};

Guard* volatile innermost = nullptr;
PVOID exception_handler = nullptr;

// Exceptions the processor raises on its own; everything else (C++ throws,
// debugger messages) belongs to someone else's handler.
bool IsHardwareFault(DWORD code) {
  return (code & 0xF0000000u) == 0xC0000000u || code == EXCEPTION_BREAKPOINT ||
         code == EXCEPTION_SINGLE_STEP || code == EXCEPTION_DATATYPE_MISALIGNMENT;
}

__attribute__((noinline, noreturn)) void ResumeAfterFault() {
  __builtin_longjmp(innermost->jump, 1);
}

LONG CALLBACK OnException(EXCEPTION_POINTERS* info) {
  Guard* guard = innermost;
  const EXCEPTION_RECORD* record = info->ExceptionRecord;
  if (!guard || guard->thread != GetCurrentThreadId() || !IsHardwareFault(record->ExceptionCode))
    return EXCEPTION_CONTINUE_SEARCH;

  Fault& fault = guard->fault;
  fault.code = record->ExceptionCode;
  fault.address = uint32_t(uintptr_t(record->ExceptionAddress));
  if (record->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record->NumberParameters >= 2) {
    fault.access = uint32_t(record->ExceptionInformation[0]);
    fault.target = uint32_t(record->ExceptionInformation[1]);
    fault.has_target = true;
  }

  // Let the system finish its dispatch and continue in ordinary code, on the
  // part of the stack the abandoned call was using, which jumps back to
  // RunGuarded. Returning into the faulting routine is never an option.
  CONTEXT* context = info->ContextRecord;
  context->Esp = ((guard->stack - kResumeGap) & ~15u) - 4;  // as if just called
  context->Eip = uint32_t(uintptr_t(&ResumeAfterFault));
  context->EFlags &= ~(kDirectionFlag | kTrapFlag);
  return EXCEPTION_CONTINUE_EXECUTION;
}

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", unsigned(value));
  return text;
}

}  // namespace

bool RunGuarded(void (*call)(void*), void* context, Fault* fault) {
  if (!exception_handler) exception_handler = AddVectoredExceptionHandler(1, &OnException);

  Guard guard{};
  guard.thread = GetCurrentThreadId();
  guard.outer = innermost;
  Fault* volatile out = fault;
  volatile uint16_t x87_control;
  volatile uint32_t sse_control;
  volatile uint32_t registration;  // head of the thread's SEH chain
  uint16_t x87;
  uint32_t sse, chain, stack;
  asm volatile("fnstcw %0" : "=m"(x87));
  asm volatile("stmxcsr %0" : "=m"(sse));
  asm volatile("movl %%fs:0, %0" : "=r"(chain));
  asm volatile("movl %%esp, %0" : "=r"(stack));
  x87_control = x87;
  sse_control = sse;
  registration = chain;
  guard.stack = stack;

  innermost = &guard;
  if (__builtin_setjmp(guard.jump) == 0) {
    call(context);
    innermost = guard.outer;
    return true;
  }

  // Back from OnException: the call's frames are gone; put the thread's
  // state back as the call found it.
  innermost = guard.outer;
  x87 = x87_control;
  sse = sse_control;
  chain = registration;
  asm volatile("fninit\n\tfldcw %0" : : "m"(x87));
  asm volatile("ldmxcsr %0" : : "m"(sse));
  asm volatile("movl %0, %%fs:0" : : "r"(chain) : "memory");
  *out = guard.fault;
  return false;
}

std::string DescribeFault(const Fault& fault) {
  switch (fault.code) {
    case EXCEPTION_ACCESS_VIOLATION: {
      if (!fault.has_target) return "access violation";
      const char* access = fault.access == 0 ? "reading" : fault.access == 1 ? "writing" : "executing";
      return std::string("access violation ") + access + " " + Hex(fault.target);
    }
    case EXCEPTION_INT_DIVIDE_BY_ZERO: return "integer division by zero";
    case EXCEPTION_INT_OVERFLOW: return "integer overflow";
    case EXCEPTION_ILLEGAL_INSTRUCTION: return "illegal instruction";
    case EXCEPTION_PRIV_INSTRUCTION: return "privileged instruction";
    case EXCEPTION_BREAKPOINT: return "breakpoint";
    case EXCEPTION_SINGLE_STEP: return "single step";
    case EXCEPTION_STACK_OVERFLOW: return "stack overflow";
    case EXCEPTION_DATATYPE_MISALIGNMENT: return "misaligned data";
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: return "array bounds exceeded";
    case EXCEPTION_IN_PAGE_ERROR: return "in-page error";
    case EXCEPTION_FLT_DENORMAL_OPERAND: return "floating-point denormal operand";
    case EXCEPTION_FLT_DIVIDE_BY_ZERO: return "floating-point division by zero";
    case EXCEPTION_FLT_INEXACT_RESULT: return "floating-point inexact result";
    case EXCEPTION_FLT_INVALID_OPERATION: return "floating-point invalid operation";
    case EXCEPTION_FLT_OVERFLOW: return "floating-point overflow";
    case EXCEPTION_FLT_STACK_CHECK: return "floating-point stack check";
    case EXCEPTION_FLT_UNDERFLOW: return "floating-point underflow";
    default: return "exception " + Hex(fault.code);
  }
}

std::string DescribeAddress(uint32_t address) {
  // The image mapping that holds the address, if any (address 0 holds none).
  MEMORY_BASIC_INFORMATION region{};
  if (!VirtualQuery(reinterpret_cast<void*>(uintptr_t(address)), &region, sizeof region) ||
      region.Type != MEM_IMAGE || !region.AllocationBase) {
    return Hex(address) + " (in no module)";
  }
  auto* module = static_cast<HMODULE>(region.AllocationBase);
  char path[MAX_PATH] = {};
  GetModuleFileNameA(module, path, sizeof path);
  const char* name = path;
  for (const char* c = path; *c; ++c)
    if (*c == '\\' || *c == '/') name = c + 1;
  char offset[16];
  std::snprintf(offset, sizeof offset, "+0x%X", unsigned(address - uint32_t(uintptr_t(module))));
  return Hex(address) + " (" + name + offset + ")";
}

}  // namespace standin
