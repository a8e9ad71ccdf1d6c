// The two hands' value callbacks and the reset button's zero reference.
#include "frame/double_arithmetic.h"
#include "frame/host_words.h"
#include "gauges/altimeter/altimeter.h"

namespace {

using namespace ieee_double;

constexpr uint64_t kMetresUnitSystem = 0x4000000000000000;  // exactly 2.0
constexpr FLOAT64 kMetresPerFoot = host_words::kMetresPerFoot;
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
FLOAT64 HandAngle(const HostVariable* altitude, const FLOAT64& degrees_per_metre) {
  // Copied with integer moves: an x87 load in the host's state could raise
  // an exception the host has unmasked.
  FLOAT64 reading;
  __builtin_memcpy(&reading, &altitude->value, sizeof reading);
  Services()->variable_refresh(&UnitSystemVariable);
  DoubleArithmetic fpu;
  const FLOAT64 metres = Bits(UnitSystemVariable.value) == kMetresUnitSystem
                             ? reading
                             : Product(reading, kMetresPerFoot);
  return Difference(Product(Difference(metres, ZeroReference.offset), degrees_per_metre), kUpright);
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
    DoubleArithmetic fpu;
    ZeroReference.offset = Quotient(ReferenceHeightVariable.value, kReferenceUnitsPerMetre);
  }
  return event;
}
