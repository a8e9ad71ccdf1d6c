// The barometric scale disk's rotation and the setting knob's two halves.
#include "frame/host_words.h"
#include "frame/double_arithmetic.h"
#include "gauges/altimeter/altimeter.h"

namespace {

constexpr FLOAT64 kDiskDegreesPerUnit = 3.022;
constexpr u32 kRightHalfEvent = host_words::kBarometricUpEvent;
constexpr u32 kLeftHalfEvent = host_words::kBarometricDownEvent;

}  // namespace

FLOAT64 GAUGE_CALL BaroScaleCallback(HostVariable* setting) {
  ieee_double::DoubleArithmetic fpu;
  return ieee_double::Product(setting->value, kDiskDegreesPerUnit);
}

u32 GAUGE_CALL SettingKnobRightHandler(PixelPoint*, u32 event) {
  Services()->send_key_event(kRightHalfEvent, 1);
  return event;
}

u32 GAUGE_CALL SettingKnobLeftHandler(PixelPoint*, u32 event) {
  Services()->send_key_event(kLeftHalfEvent, 1);
  return event;
}
