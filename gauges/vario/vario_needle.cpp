// The variometer needle's value callback and its sample history.
#include "frame/double_arithmetic.h"
#include "frame/module.h"
#include "gauges/vario/vario.h"

namespace {

using namespace ieee_double;

constexpr int kHistoryLength = 54;
constexpr FLOAT64 kHistoryLengthAsDouble = kHistoryLength;
constexpr FLOAT64 kScaleEnd = 2560.0;                     // 10 m/s in 1/256 m/s
constexpr uint64_t kScaleEndBits = 0x40A4000000000000;    // +2560.0
constexpr uint64_t kScaleStartBits = 0xC0A4000000000000;  // -2560.0
constexpr uint64_t kMagnitude = 0x7FFFFFFFFFFFFFFF;
constexpr uint64_t kInfinityBits = 0x7FF0000000000000;

// The last 54 climb-rate samples as read, newest first; all 0.0 at load and
// kept across gauge installs for as long as the module stays loaded.
FLOAT64 ClimbRateHistory[kHistoryLength];

}  // namespace

FLOAT64 GAUGE_CALL VarioNeedleCallback(HostVariable* /*needle_source*/) {
  Services()->variable_refresh(&ClimbRateVariable);
  DoubleArithmetic fpu;
  // The new sample and the 53 that stay, newest to oldest, every partial sum
  // a double, so that it overflows as a double does; added before the
  // history moves, so no load waits for the moves' stores.
  const FLOAT64 sum = SumInOrder(ClimbRateVariable.value, ClimbRateHistory, kHistoryLength - 1);
  const FLOAT64 mean = Quotient(sum, kHistoryLengthAsDouble);

  // Moved as integer words, which also keeps a signalling NaN as read.
  auto* words = reinterpret_cast<AliasingWord*>(ClimbRateHistory);
  const auto* sample = reinterpret_cast<const AliasingWord*>(&ClimbRateVariable.value);
  for (int i = 2 * kHistoryLength - 1; i > 1; --i) words[i] = words[i - 2];
  words[0] = sample[0];
  words[1] = sample[1];

  // The limits compare bit patterns, which within one sign are ordered as
  // the values, with every not-a-number above infinity. Below the scale,
  // and a mean that is not a number, both give its low end.
  const uint64_t bits = Bits(mean);
  if ((bits & kMagnitude) > kInfinityBits) return -kScaleEnd;    // not a number
  if (int64_t(bits) > int64_t(kScaleEndBits)) return kScaleEnd;  // above +2560
  if (bits > kScaleStartBits) return -kScaleEnd;                  // below -2560 (sign set)
  return mean;
}
