// The floating-point states a host may leave behind when it calls a module:
// the x87 control word (precision, rounding, exception masks) and the SSE
// control register MXCSR (rounding, flush-to-zero, denormals-are-zero).
// Tests set one only around the call into the module; everything they
// compute themselves runs in the program's own state.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "standin_host/x87_precision.h"

namespace gauge_test {

struct FpuState {
  std::string name;
  uint16_t x87_control;
  uint32_t mxcsr;
};

inline uint32_t Mxcsr() {
  uint32_t word;
  asm volatile("stmxcsr %0" : "=m"(word));
  return word;
}
inline void SetMxcsr(uint32_t word) { asm volatile("ldmxcsr %0" : : "m"(word)); }

// What a call may change of the x87 unit besides its result: the control
// word, the stack top and the tag word (which registers hold values), and
// the exception flags.
struct X87Environment {
  uint16_t control, status, tags;
  uint16_t top() const { return (status >> 11) & 7; }
};
inline X87Environment CurrentX87Environment() {
  uint16_t environment[14];                                    // the 28-byte protected-mode layout
  asm volatile("fnstenv %0\n\tfldcw %0" : "=m"(environment));  // fnstenv masks all: put it back
  return {environment[0], environment[2], environment[4]};
}

// Every x87 precision (24, 53, 64 bits) with every rounding mode, each with
// the program's own MXCSR and with every MXCSR rounding mode, flush-to-zero
// and denormals-are-zero. `base` supplies the exception masks.
inline std::vector<FpuState> HostFpuStates(uint16_t base_x87, uint32_t base_mxcsr) {
  static const struct {
    const char* name;
    uint16_t bits;
  } precisions[] = {{"24-bit", 0x000}, {"53-bit", 0x200}, {"64-bit", 0x300}},
    roundings[] = {{"nearest", 0x000}, {"down", 0x400}, {"up", 0x800}, {"toward zero", 0xC00}};
  static const struct {
    const char* name;
    uint32_t bits;
  } sse[] = {{"", 0},
             {", SSE down", 0x2000},
             {", SSE up", 0x4000},
             {", SSE toward zero", 0x6000},
             {", SSE flush-to-zero", 0x8000},
             {", SSE denormals-are-zero", 0x0040},
             {", SSE flush-to-zero, denormals-are-zero, toward zero", 0xE040}};
  std::vector<FpuState> states;
  for (const auto& precision : precisions)
    for (const auto& rounding : roundings)
      for (const auto& mode : sse)
        states.push_back({std::string("x87 ") + precision.name + " " + rounding.name + mode.name,
                          uint16_t((base_x87 & ~0x0F00) | precision.bits | rounding.bits),
                          (base_mxcsr & ~0xE040u) | mode.bits});
  return states;
}

// Sets a state for a scope. Exception flags are cleared first, so that
// unmasking an exception does not raise an old one.
class FpuStateScope {
 public:
  FpuStateScope(uint16_t x87_control, uint32_t mxcsr)
      : saved_x87_(standin::X87ControlWord()), saved_mxcsr_(Mxcsr()) {
    asm volatile("fnclex");
    standin::SetX87ControlWord(x87_control);
    SetMxcsr(mxcsr);
  }
  explicit FpuStateScope(const FpuState& state) : FpuStateScope(state.x87_control, state.mxcsr) {}
  ~FpuStateScope() {
    asm volatile("fnclex");
    standin::SetX87ControlWord(saved_x87_);
    SetMxcsr(saved_mxcsr_);
  }
  FpuStateScope(const FpuStateScope&) = delete;
  FpuStateScope& operator=(const FpuStateScope&) = delete;

 private:
  uint16_t saved_x87_;
  uint32_t saved_mxcsr_;
};

// "" when the call left the x87 unit and the MXCSR controls as `before` had
// them, else what differs.
inline std::string X87Changes(const X87Environment& before, const X87Environment& after,
                              uint32_t mxcsr_before, uint32_t mxcsr_after) {
  char text[200] = "";
  if (after.control != before.control || after.top() != before.top() || after.tags != before.tags ||
      (mxcsr_after ^ mxcsr_before) & ~0x3Fu) {
    std::snprintf(text, sizeof text,
                  "x87 control word 0x%04X, stack top %u, tags 0x%04X, MXCSR 0x%08X "
                  "(before: 0x%04X, %u, 0x%04X, 0x%08X)",
                  after.control, after.top(), after.tags, unsigned(mxcsr_after), before.control,
                  before.top(), before.tags, unsigned(mxcsr_before));
  }
  return text;
}

}  // namespace gauge_test
