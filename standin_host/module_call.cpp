#include "standin_host/module_call.h"

#include "standin_host/fault_guard.h"

// CallStdcall(routine, arguments, count, &moved): pushes arguments[count-1]
// down to arguments[0], calls routine, stores in moved how far the stack
// pointer ended from where a stdcall routine leaves it (0 when right), and
// returns what the routine left in EAX and on the x87 stack. The caller's
// frame pointer and the three saved registers, which every convention
// keeps, find the way back. One routine, declared twice for the two kinds
// of result.
extern "C" uint32_t standin_CallStdcallU32(const void* routine, const uint32_t* arguments,
                                           uint32_t count, int32_t* moved);
extern "C" double standin_CallStdcallFloat64(const void* routine, const uint32_t* arguments,
                                             uint32_t count, int32_t* moved);
asm(R"(
  .text
  .globl _standin_CallStdcallU32
  .globl _standin_CallStdcallFloat64
_standin_CallStdcallU32:
_standin_CallStdcallFloat64:
  pushl %ebp
  movl %esp, %ebp
  pushl %ebx
  pushl %esi
  pushl %edi
  movl 12(%ebp), %esi
  movl 16(%ebp), %ecx
1:
  testl %ecx, %ecx
  jz 2f
  decl %ecx
  pushl (%esi,%ecx,4)
  jmp 1b
2:
  call *8(%ebp)
  movl %esp, %edx
  leal -12(%ebp), %esp
  subl %esp, %edx
  movl 20(%ebp), %ecx
  movl %edx, (%ecx)
  popl %edi
  popl %esi
  popl %ebx
  popl %ebp
  ret
)");

namespace standin {
namespace {

void CheckReturn(const void* routine, int32_t moved) {
  if (moved == 0) return;
  Fault fault;
  fault.code = kStackPointerMoved;
  fault.address = uint32_t(uintptr_t(routine));
  fault.stack_moved = moved;
  AbandonGuardedCall(fault);
}

template <size_t N>
uint32_t CallU32(const void* routine, const uint32_t (&arguments)[N]) {
  int32_t moved = 0;
  const uint32_t result = standin_CallStdcallU32(routine, arguments, N, &moved);
  CheckReturn(routine, moved);
  return result;
}

}  // namespace

uint32_t CallChecked(PlainRoutine routine) {
  int32_t moved = 0;
  const uint32_t result =
      standin_CallStdcallU32(reinterpret_cast<const void*>(routine), nullptr, 0, &moved);
  CheckReturn(reinterpret_cast<const void*>(routine), moved);
  return result;
}

uint32_t CallChecked(ParameterRoutine routine, uint32_t parameter) {
  return CallU32(reinterpret_cast<const void*>(routine), {parameter});
}

uint32_t CallChecked(MouseHandler handler, PixelPoint* position, uint32_t event) {
  return CallU32(reinterpret_cast<const void*>(handler),
                 {uint32_t(uintptr_t(position)), event});
}

double CallChecked(ValueCallback callback, HostVariable* variable) {
  const uint32_t arguments[] = {uint32_t(uintptr_t(variable))};
  int32_t moved = 0;
  const double result =
      standin_CallStdcallFloat64(reinterpret_cast<const void*>(callback), arguments, 1, &moved);
  CheckReturn(reinterpret_cast<const void*>(callback), moved);
  return result;
}

}  // namespace standin
