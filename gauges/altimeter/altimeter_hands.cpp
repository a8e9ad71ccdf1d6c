// The two hands' value callbacks and the reset button's zero reference.
#include "gauges/altimeter/altimeter.h"

namespace {

constexpr FLOAT64 kMetresUnitSystem = 2.0;
constexpr FLOAT64 kMetresPerFoot = 0.3048;
constexpr FLOAT64 kShortHandDegreesPerMetre = 0.036;  // one turn per 10,000 m
constexpr FLOAT64 kLongHandDegreesPerMetre = 0.36;    // one turn per 1,000 m
constexpr FLOAT64 kUpright = 90.0;  // hand bitmaps point to 3 o'clock
constexpr FLOAT64 kReferenceUnitsPerMetre = 256.0;

// While active, both hands show the height above the reference height
// sampled when the button was pressed. Lasts as long as the module is loaded.
struct {
  u32 active;
  FLOAT64 offset;  // metres
} ZeroReference = {0, 0.0};

// The hand's angle in degrees, clockwise from 3 o'clock; not reduced or
// clamped.
FLOAT64 HandAngle(const HostVariable* altitude, FLOAT64 degrees_per_metre) {
  const FLOAT64 reading = altitude->value;
  Services()->variable_refresh(&UnitSystemVariable);
  const FLOAT64 metres =
      UnitSystemVariable.value == kMetresUnitSystem ? reading : reading * kMetresPerFoot;
  return (metres - ZeroReference.offset) * degrees_per_metre - kUpright;
}

}  // namespace

FLOAT64 GAUGE_CALL ShortHandCallback(HostVariable* altitude) {
  return HandAngle(altitude, kShortHandDegreesPerMetre);
}

FLOAT64 GAUGE_CALL LongHandCallback(HostVariable* altitude) {
  return HandAngle(altitude, kLongHandDegreesPerMetre);
}

u32 GAUGE_CALL ZeroReferenceHandler(PixelPoint*, u32 event) {
  if (ZeroReference.active != 0) {
    ZeroReference.active = 0;
    ZeroReference.offset = 0.0;
  } else {
    ZeroReference.active = 1;
    Services()->variable_refresh(&ReferenceHeightVariable);
    ZeroReference.offset = ReferenceHeightVariable.value / kReferenceUnitsPerMetre;
  }
  return event;
}
