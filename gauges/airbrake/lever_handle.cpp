// The knob's offsets, their two value callbacks and the lever's handler.
#include "frame/host_words.h"
#include "gauges/airbrake/airbrake.h"
#include "gauges/airbrake/lever_geometry.h"

namespace {

constexpr s32 kDesignWidth = lever_geometry::kDesignWidth;  // background pixels across
constexpr s32 kHalfWidth = kDesignWidth / 2;
constexpr s32 kLeverMin = lever_geometry::kLeverMin;  // knob at the upper right: brakes in
constexpr s32 kLeverMax = lever_geometry::kLeverMax;  // knob at the lower left: brakes out
constexpr s32 kStep = lever_geometry::kAirBrakeStep;  // air-brake units per background pixel
constexpr u32 kAirBrakeEvent = host_words::kAirBrakeEvent;
static_assert((kLeverMax - kLeverMin) * kStep == s32(host_words::kAirBrakeFullyOut),
              "the lever's travel sends the host's whole air-brake range");

// Displacement of the knob from the slider's position, in background
// pixels; the knob always sits on the diagonal, so y = -x. The pair starts at
// the upper-right end and lasts as long as the module stays loaded.
s32 KnobOffsetX = 30;
s32 KnobOffsetY = -30;

}  // namespace

FLOAT64 GAUGE_CALL KnobXCallback(HostVariable*) { return KnobOffsetX; }
FLOAT64 GAUGE_CALL KnobYCallback(HostVariable*) { return KnobOffsetY; }

u32 GAUGE_CALL LeverMouseHandler(PixelPoint* position, u32) {
  const s32 width = *LeverLifecycle::ScreenWidth();
  // A gauge drawn with no width has no pointer scale: leave the knob alone.
  if (width <= 0) return 0;

  // The pointer's distance from the right edge in background pixels,
  // (W - x) * 200 / W truncated toward zero, then clamped. The clamp is
  // decided first by exact 64-bit comparisons (the products need 41 bits),
  // so that only a quotient between the ends is divided out: its dividend
  // is then positive and below 130 * 2^31, and its quotient fits 32 bits,
  // which one 64-by-32-bit divide gives without a library helper.
  const int64_t scaled = (int64_t{width} - position->x) * kDesignWidth;
  s32 lever;
  if (scaled >= int64_t{kLeverMax} * width) {
    lever = kLeverMax;
  } else if (scaled < int64_t{kLeverMin + 1} * width) {
    lever = kLeverMin;
  } else {
    u32 remainder;
    asm("divl %4"
        : "=a"(lever), "=d"(remainder)
        : "a"(u32(scaled)), "d"(u32(uint64_t(scaled) >> 32)), "rm"(width));
  }

  KnobOffsetX = kHalfWidth - lever;
  KnobOffsetY = lever - kHalfWidth;
  const u32 air_brake = u32(60 - (KnobOffsetX + 30)) * kStep;  // 0 ... 16320
  Services()->send_key_event(kAirBrakeEvent, air_brake);
  return 0;
}
