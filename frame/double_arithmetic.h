// IEEE double arithmetic on the x87 unit, whatever state the host left it
// in: any precision, any rounding mode, any exception masks.
//
//   FLOAT64 GAUGE_CALL Callback(HostVariable* v) {
//     DoubleArithmetic fpu;                    // host's control word saved, ours loaded
//     const FLOAT64 t = Product(v->value, k);  // one correct rounding, stored as a double
//     return Difference(t, 90.0);
//   }                                          // host's word back, nothing pending
//
// Inside the scope the unit rounds to 53 bits, to nearest, every exception
// masked. Each primitive loads its operands from memory and stores its result
// as a double, so a result overflows exactly where a double overflows (a
// register's wider exponent would not). A product or quotient whose exact
// value lies below the smallest normal double would be rounded twice: to 53
// bits with the wide exponent, then again to the double's subnormal place as
// it is stored. Scaling one operand by 2^-15360 first moves the result into
// the x87's own subnormal range, whose places are those of the double's, so
// the one rounding happens there; scaling back by 2^15360 is exact. Sums and
// differences need no such care: their subnormal results are exact.
//
// The primitives are volatile assembly so that none is moved outside the
// scope; nothing else in a routine that uses them does rounding arithmetic.
#pragma once

#include <cstdint>

#include "frame/abi.h"

namespace ieee_double {

// An x87 extended-precision constant as it lies in memory.
struct Extended {
  u32 significand_low;
  u32 significand_high;
  uint16_t sign_exponent;
};

// 0x27F: every exception masked, 53-bit precision, round to nearest.
inline constexpr uint16_t kControlWord = 0x027F;
// 2^-15360 and 2^15360 (exponent bias 16383).
inline constexpr Extended kScaleDown = {0, 0x80000000u, 16383 - 15360};
inline constexpr Extended kScaleUp = {0, 0x80000000u, 16383 + 15360};

// Loads the routine's control word for its lifetime. On leaving, when the
// routine raised an exception flag that the host's own word unmasks, it
// clears the flags, so that none is pending when that word is put back
// (a host with an unmasked flag set would have faulted before calling).
// Flags the host masks stay set, as after any other x87 code: clearing them
// every time would cost more than the whole routine.
class DoubleArithmetic {
 public:
  DoubleArithmetic() {
    asm volatile("fnstcw %0\n\tfldcw %1" : "=m"(host_) : "m"(kControlWord) : "memory");
  }
  ~DoubleArithmetic() {
    uint16_t status;
    asm volatile("fnstsw %0" : "=a"(status) : : "memory");
    if (status & ~host_ & 0x3F) asm volatile("fnclex");
    asm volatile("fldcw %0" : : "m"(host_) : "memory");
  }
  DoubleArithmetic(const DoubleArithmetic&) = delete;
  DoubleArithmetic& operator=(const DoubleArithmetic&) = delete;

 private:
  uint16_t host_;
};

// A 32-bit word that may alias a double: the halves of doubles are read and
// moved with integer instructions.
using AliasingWord = u32 __attribute__((__may_alias__));

// sum = sum + value, stored back as a double.
inline void Accumulate(FLOAT64& sum, const FLOAT64& value) {
  asm volatile("fldl %0\n\tfaddl %1\n\tfstpl %0" : "+m"(sum) : "m"(value));
}

inline FLOAT64 Difference(const FLOAT64& a, const FLOAT64& b) {
  FLOAT64 result;
  asm volatile("fldl %1\n\tfsubl %2\n\tfstpl %0" : "=m"(result) : "m"(a), "m"(b));
  return result;
}

inline FLOAT64 Product(const FLOAT64& a, const FLOAT64& b) {
  FLOAT64 result;
  asm volatile(
      "fldl %1\n\t"
      "fldt %3\n\t"
      "fmulp\n\t"  // a × 2^-15360, exact
      "fmull %2\n\t"
      "fldt %4\n\t"
      "fmulp\n\t"  // × 2^15360, exact
      "fstpl %0"
      : "=m"(result)
      : "m"(a), "m"(b), "m"(kScaleDown), "m"(kScaleUp));
  return result;
}

inline FLOAT64 Quotient(const FLOAT64& a, const FLOAT64& b) {
  FLOAT64 result;
  asm volatile(
      "fldl %1\n\t"
      "fldt %3\n\t"
      "fmulp\n\t"  // a × 2^-15360, exact
      "fdivl %2\n\t"
      "fldt %4\n\t"
      "fmulp\n\t"  // × 2^15360, exact
      "fstpl %0"
      : "=m"(result)
      : "m"(a), "m"(b), "m"(kScaleDown), "m"(kScaleUp));
  return result;
}

// 0.0 + first + rest[0] + rest[1] + ... in this order, every partial sum a
// double (rest_count at most 63). When every value is below 2^1018 in size,
// no partial sum exceeds the largest double; then a sum kept in a register is
// already each partial sum's double (at 53 bits, sums round at a double's
// place, and subnormal sums are exact), and only the total is stored.
// Otherwise each partial sum is stored, so that one that overflows turns
// infinite as a double's does.
inline FLOAT64 SumInOrder(const FLOAT64& first, const FLOAT64* rest, int rest_count) {
  const auto* words = reinterpret_cast<const AliasingWord*>(rest);
  u32 largest_exponent = reinterpret_cast<const AliasingWord*>(&first)[1] & 0x7FF00000u;
  for (int i = 0; i < rest_count; ++i) {
    const u32 exponent = words[2 * i + 1] & 0x7FF00000u;
    if (exponent > largest_exponent) largest_exponent = exponent;
  }
  FLOAT64 sum = 0.0;
  if (largest_exponent < ((1023u + 1018u) << 20)) {
    const FLOAT64* end = rest + rest_count;
    asm volatile(
        "fldz\n\t"
        "faddl %3\n"
        "1:\n\t"
        "faddl (%1)\n\t"
        "addl $8, %1\n\t"
        "cmpl %2, %1\n\t"
        "jne 1b\n\t"
        "fstpl %0"
        : "=m"(sum), "+r"(rest)
        : "r"(end), "m"(first)
        : "cc", "memory");
  } else {
    Accumulate(sum, first);
    for (int i = 0; i < rest_count; ++i) Accumulate(sum, rest[i]);
  }
  return sum;
}

// The bit pattern of a double, read with integer moves: no x87 load, so no
// exception for a signalling NaN or a denormal.
inline uint64_t Bits(const FLOAT64& value) {
  uint64_t bits;
  __builtin_memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace ieee_double
