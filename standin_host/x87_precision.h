// Sets the x87 unit's precision control for a scope, the way a host that
// draws with Direct3D leaves it, and restores it afterwards.
#pragma once

#include <cstdint>

namespace standin {

enum class X87Precision : uint16_t { kSingle = 0x000, kDouble = 0x200, kExtended = 0x300 };

inline uint16_t X87ControlWord() {
  uint16_t word;
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
}

inline void SetX87ControlWord(uint16_t word) { asm volatile("fldcw %0" : : "m"(word)); }

class X87PrecisionScope {
 public:
  explicit X87PrecisionScope(X87Precision precision) : saved_(X87ControlWord()) {
    SetX87ControlWord(uint16_t((saved_ & ~0x300) | uint16_t(precision)));
  }
  ~X87PrecisionScope() { SetX87ControlWord(saved_); }
  X87PrecisionScope(const X87PrecisionScope&) = delete;
  X87PrecisionScope& operator=(const X87PrecisionScope&) = delete;

 private:
  uint16_t saved_;
};

}  // namespace standin
