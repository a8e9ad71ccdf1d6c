// What each instrument must compute, written from its definition in plain
// IEEE double (this program's SSE2 arithmetic, in its own floating-point
// state) and exact integer arithmetic; the tests compare the real modules
// with these.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <numeric>

namespace gauge_test {

// The variometer: the mean of the last 54 climb-rate readings, limited to
// the scale's ends. The 54 places start at 0.0; the newest reading goes in
// front and the oldest drops out. All 54 places are added up in FLOAT64,
// newest to oldest, starting from 0.0, and the sum divided by 54. A mean
// above 2560 reads 2560, one below -2560 reads -2560, and a mean that is
// not a number reads -2560.
class VarioModel {
 public:
  double Next(double reading) {
    places_.push_front(reading);
    places_.pop_back();
    const double mean = std::accumulate(places_.begin(), places_.end(), 0.0) / 54;
    if (std::isnan(mean)) return -2560.0;
    return std::clamp(mean, -2560.0, 2560.0);
  }

 private:
  std::deque<double> places_ = std::deque<double>(54, 0.0);
};

// An altimeter hand's angle: the reading in metres when the unit system is
// exactly 2.0, else in feet (times 0.3048); less the zero reference; times
// k degrees per metre; less 90. Each step rounds to a double.
inline double AltimeterHandAngle(double reading, double unit, double offset,
                                 double degrees_per_metre) {
  const double metres = unit == 2.0 ? reading : reading * 0.3048;
  return (metres - offset) * degrees_per_metre - 90.0;
}

// The zero reference in metres taken from the reference height in 1/256 m.
inline double ZeroReferenceOffset(double reference_height) { return reference_height / 256; }

// The barometric scale disk's turn for a setting.
inline double ScaleDiskTurn(double setting) { return setting * 3.022; }

// The airspeed needle: only a value greater than 86.4 is replaced, by 86.4.
inline double AirspeedNeedle(double knots) { return knots > 86.4 ? 86.4 : knots; }

// The air-brake lever coordinate for a pointer at x on a gauge `width`
// pixels wide (width > 0): the pointer's distance from the right edge,
// (W - x) * 200 / W, truncated toward zero and clamped to 70...130. Said in
// integers: the largest L in 70...130 with L * W <= (W - x) * 200, or 70 when
// there is none (which covers every negative distance).
inline int32_t LeverCoordinate(int32_t width, int32_t x) {
  const int64_t distance = (int64_t{width} - x) * 200;  // exact: below 2^41
  int32_t lever = 70;
  while (lever < 130 && int64_t{lever + 1} * width <= distance) ++lever;
  return lever;
}

// A result that matches its model: the same bits, or both not a number
// where the value is the outcome of arithmetic (IEEE 754 leaves open which
// payload an operation on two NaNs passes on).
inline bool SameArithmeticResult(double got, double want) {
  uint64_t a, b;
  std::memcpy(&a, &got, sizeof a);
  std::memcpy(&b, &want, sizeof b);
  return a == b || (std::isnan(got) && std::isnan(want));
}

}  // namespace gauge_test
