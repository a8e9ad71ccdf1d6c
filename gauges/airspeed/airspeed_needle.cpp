// The airspeed needle's value callback.
#include "gauges/airspeed/airspeed.h"

namespace {
constexpr FLOAT64 kScaleTop = 86.4;  // 160 km/h in knots, the last calibration value
}

// Holds the needle at the top of the scale; every other value, a negative
// one or one that is not a number included, passes through as read.
FLOAT64 GAUGE_CALL AirspeedNeedleCallback(HostVariable* airspeed) {
  const FLOAT64 knots = airspeed->value;
  return knots > kScaleTop ? kScaleTop : knots;
}
