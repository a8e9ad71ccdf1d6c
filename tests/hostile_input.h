// Inputs for runs through the real modules that mix the extreme with the
// ordinary, from a fixed seed, so a failing call can be replayed.
#pragma once

#include <cfloat>
#include <climits>
#include <cstdint>
#include <cstring>
#include <random>

#include "tests/fpu_state.h"
#include "tests/module_paths.h"

namespace gauge_test {

// Signalling NaNs come back quieted: the value is returned on the x87 stack,
// and loading a signalling NaN there sets its quiet bit.
inline bool IsSignallingNaN(uint64_t bits) {
  return (bits & 0x7FF0000000000000u) == 0x7FF0000000000000u &&
         (bits & 0x000FFFFFFFFFFFFFu) != 0 && !(bits & 0x0008000000000000u);
}
inline uint64_t AsReturned(uint64_t bits) {
  return IsSignallingNaN(bits) ? bits | 0x0008000000000000u : bits;
}

class HostileInput {
 public:
  explicit HostileInput(uint64_t seed) : random_(seed) {}

  // Half of the time one of the extremes, otherwise an ordinary number of
  // the size the instruments see.
  double Value(double ordinary_span) {
    static const uint64_t kExtremes[] = {
        0x0000000000000000,  // +0
        0x8000000000000000,  // -0
        0x7FF0000000000000,  // +infinity
        0xFFF0000000000000,  // -infinity
        0x7FF8000000000000,  // quiet NaN
        0x7FF8000000000001,  // quiet NaN, payload 1
        0x7FFDEADBEEF12345,  // quiet NaN, large payload
        0xFFF8000000C0FFEE,  // negative quiet NaN with payload
        0x7FF0000000000001,  // signalling NaN
        0x7FF4000000000000,  // signalling NaN
        0x0000000000000001,  // smallest denormal
        0x800FFFFFFFFFFFFF,  // largest negative denormal
        0x0010000000000000,  // smallest normal
        0x7FEFFFFFFFFFFFFF,  // largest double
        0xFFEFFFFFFFFFFFFF,  // most negative double
        0x4000000000000000,  // 2.0
        0x4000000000000001,  // just above 2.0
        0x3FFFFFFFFFFFFFFF,  // just below 2.0
        0x40559999A0000000,  // 86.4 as a float, widened
        0x4055999999999999,  // 86.4 and its two neighbours
        0x405599999999999A,
        0x405599999999999B,
        0x40A4000000000000,  // 2560
        0xC0A4000000000000,  // -2560
        0x40A4000000000001,  // just above 2560
        0x4340000000000000,  // 2^53
        0xC1E0000000000000,  // -2^31
        0x41DFFFFFFFC00000,  // 2^31 - 1
    };
    if (Chance(2)) return FromBits(kExtremes[Below(std::size(kExtremes))]);
    if (Chance(8)) return double(int32_t(random_()));  // a whole number anywhere
    return std::uniform_real_distribution<double>(-ordinary_span, ordinary_span)(random_);
  }

  int32_t Coordinate() {
    static const int32_t kExtremes[] = {INT32_MIN, INT32_MIN + 1, -10737419, -1, 0, 1,
                                        10737419,  INT32_MAX - 1, INT32_MAX};
    if (Chance(3)) return kExtremes[Below(std::size(kExtremes))];
    return int32_t(Below(700)) - 250;
  }

  int32_t Width() {
    static const int32_t kExtremes[] = {INT32_MIN, -200, -1, 0, 1, 2, 3, 10737419, INT32_MAX};
    if (Chance(3)) return kExtremes[Below(std::size(kExtremes))];
    return int32_t(Below(800)) + 1;
  }

  uint32_t Event() {
    static const uint32_t kEvents[] = {0, 0xFFFFFFFF, 0x20000000, 0x20200000, 0x20800000,
                                       0x80000000, 1};
    if (Chance(2)) return kEvents[Below(std::size(kEvents))];
    return uint32_t(random_());
  }

  uint32_t Word() { return uint32_t(random_()); }

  // One call in four runs in another floating-point state a host may leave:
  // any x87 precision and rounding, any MXCSR rounding, flush-to-zero and
  // denormals-are-zero.
  const FpuState& State(const std::vector<FpuState>& states, const FpuState& normal) {
    return Chance(4) ? states[Below(states.size())] : normal;
  }

  // Climb-rate samples for the variometer's 54-reading window: ordinary
  // readings with finite extremes among them (zeros, subnormals, the scale's
  // ends and their neighbours), and now and then a run breaker (a NaN, an
  // infinity, a huge value), never two within 54 samples, so that most
  // windows hold none and their mean lies inside the scale.
  double ClimbSample() {
    static const uint64_t kBreakers[] = {
        0x7FF8000000000000, 0x7FFDEADBEEF12345, 0xFFF8000000C0FFEE, 0x7FF0000000000001,
        0x7FF4000000000000, 0x7FF0000000000000, 0xFFF0000000000000, 0x7FEFFFFFFFFFFFFF,
        0xFFEFFFFFFFFFFFFF, 0x4340000000000000, 0xC1E0000000000000};
    static const uint64_t kFinite[] = {
        0x0000000000000000, 0x8000000000000000, 0x0000000000000001, 0x800FFFFFFFFFFFFF,
        0x0010000000000000, 0x40A4000000000000, 0xC0A4000000000000, 0x40A4000000000001,
        0xC0A3FFFFFFFFFFFF, 0x4055999999999999};
    if (++since_breaker_ > 54 && Chance(200)) {
      since_breaker_ = 0;
      return FromBits(kBreakers[Below(std::size(kBreakers))]);
    }
    if (Chance(10)) return FromBits(kFinite[Below(std::size(kFinite))]);
    return std::uniform_real_distribution<double>(-4000, 4000)(random_);
  }

  bool Chance(uint32_t one_in) { return Below(one_in) == 0; }
  uint32_t Below(size_t bound) { return uint32_t(random_() % bound); }

 private:
  std::mt19937_64 random_;
  int since_breaker_ = 0;
};

}  // namespace gauge_test
