// The airspeed needle's value callback.
#include "frame/double_arithmetic.h"
#include "gauges/airspeed/airspeed.h"

namespace {
constexpr FLOAT64 kScaleTop = 86.4;  // 160 km/h in knots, the last calibration value
constexpr uint64_t kScaleTopBits = 0x405599999999999A;  // 86.4
constexpr uint64_t kInfinityBits = 0x7FF0000000000000;
}  // namespace

// Holds the needle at the top of the scale; every other value, a negative
// one or one that is not a number included, passes through as read. The test
// compares bit patterns, which for doubles of positive sign are ordered as
// their values, with every not-a-number above infinity: no floating-point
// instruction runs, so the host's settings cannot matter.
FLOAT64 GAUGE_CALL AirspeedNeedleCallback(HostVariable* airspeed) {
  const uint64_t bits = ieee_double::Bits(airspeed->value);
  if (int64_t(bits) > int64_t(kScaleTopBits) && bits <= kInfinityBits) return kScaleTop;
  return airspeed->value;
}
