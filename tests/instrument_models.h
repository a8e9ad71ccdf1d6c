// What each instrument must compute, written plainly in IEEE double and
// exact integer arithmetic; the tests compare the real modules with these.
#pragma once

#include <cstdint>

namespace gauge_test {

// The variometer's averaging: 54 samples, newest first, added one by one to
// 0.0 from the newest to the oldest, divided by 54, limited to +-2560; a mean that is not a number
// gives the low end.
class VarioModel {
 public:
  double Next(double sample) {
    for (int i = 53; i > 0; --i) history_[i] = history_[i - 1];
    history_[0] = sample;
    double sum = 0.0;
    for (int i = 0; i < 54; ++i) sum += history_[i];
    const double mean = sum / 54;
    if (mean > 2560.0) return 2560.0;
    if (!(mean >= -2560.0)) return -2560.0;
    return mean;
  }

 private:
  double history_[54] = {};
};

// An altimeter hand's angle: the reading in metres when the unit system is
// exactly 2.0, else in feet; less the zero reference; k degrees per metre.
inline double AltimeterHandAngle(double reading, double unit, double offset,
                                 double degrees_per_metre) {
  const double metres = unit == 2.0 ? reading : reading * 0.3048;
  return (metres - offset) * degrees_per_metre - 90.0;
}

// The air-brake lever coordinate for a pointer at x on a gauge `width`
// pixels wide (width > 0): exact, truncated toward zero, clamped to 70...130.
inline int32_t LeverCoordinate(int32_t width, int32_t x) {
  const int64_t lever = (int64_t{width} - x) * 200 / width;
  return int32_t(lever > 130 ? 130 : lever < 70 ? 70 : lever);
}

}  // namespace gauge_test
