// Where a calibrated needle points: the one interpolation behind both the
// preview's turning of a needle and the marks printed on the faces.
//
// A table lists background pixels (x, y) with the value that belongs to
// each; the needle points from its pivot through the centre of the entry's
// pixel, and between two neighbouring entries it turns clockwise from the
// one direction to the next in proportion to the value. Values below the
// first entry (and a value that is not a number) stay at the first entry,
// values above the last at the last; two entries of one value are a step of
// no width, the needle making the whole turn at that value. The result
// grows continuously through the table, so it may exceed 360.
#pragma once

#include <cmath>
#include <cstddef>

namespace faces {

// The direction of pixel (x, y)'s centre seen from `pivot_x, pivot_y`
// (continuous coordinates: a pixel's centre lies at +0.5), in degrees
// clockwise from +x, y growing downward.
inline double PixelDirectionDegrees(double pivot_x, double pivot_y, double x, double y) {
  constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;
  return std::atan2(y + 0.5 - pivot_y, x + 0.5 - pivot_x) * kDegreesPerRadian;
}

// `Entry` is any record with members x, y and value: the modules'
// calibration records and the calibration headers' entries alike.
template <class Entry>
double NeedleDegrees(const Entry* table, size_t count, double pivot_x, double pivot_y,
                     double value) {
  double angle = PixelDirectionDegrees(pivot_x, pivot_y, table[0].x, table[0].y);
  if (!(value > table[0].value)) return angle;
  for (size_t i = 1; i < count; ++i) {
    const Entry& from = table[i - 1];
    const Entry& to = table[i];
    double turn = PixelDirectionDegrees(pivot_x, pivot_y, to.x, to.y) -
                  PixelDirectionDegrees(pivot_x, pivot_y, from.x, from.y);
    turn = std::fmod(turn + 720.0, 360.0);  // clockwise, 0 to under 360
    if (value <= to.value) {
      const double span = to.value - from.value;
      return angle + (span > 0 ? turn * (value - from.value) / span : turn);
    }
    angle += turn;
  }
  return angle;
}

}  // namespace faces
