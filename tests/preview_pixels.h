// Measuring what the preview drew: where a part's pixels lie and which way
// they point, found from the picture alone. Plain C++: the window test,
// built natively, measures screenshots with it too.
#pragma once

#include <cmath>
#include <string>

#include "compositor/canvas.h"

namespace preview_test {

constexpr double kPi = 3.14159265358979323846;

// Nothing beneath: a part drawn alone leaves its own coverage in alpha.
inline const draw::Colour kClear{};

// The spread of a part's coverage: its centroid and the direction of its
// long axis (degrees clockwise from +x, pointing away from `from`).
struct Shape {
  double weight = 0;
  draw::Point centre;
  double direction = 0;
};

inline Shape Measure(const draw::Canvas& picture, draw::Point from) {
  Shape shape;
  double sx = 0, sy = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const double a = picture.At(x, y).a;
      shape.weight += a;
      sx += a * (x + 0.5);
      sy += a * (y + 0.5);
    }
  if (shape.weight <= 0) return shape;
  shape.centre = {sx / shape.weight, sy / shape.weight};
  double xx = 0, yy = 0, xy = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const double a = picture.At(x, y).a;
      const double dx = x + 0.5 - shape.centre.x, dy = y + 0.5 - shape.centre.y;
      xx += a * dx * dx;
      yy += a * dy * dy;
      xy += a * dx * dy;
    }
  double axis = 0.5 * std::atan2(2 * xy, xx - yy);
  // The part reaches out from `from`: turn the axis that way.
  if (std::cos(axis) * (shape.centre.x - from.x) + std::sin(axis) * (shape.centre.y - from.y) < 0)
    axis += kPi;
  shape.direction = axis * 180.0 / kPi;
  return shape;
}

// a - b folded into (-180, 180].
inline double AngleBetween(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d <= -180) d += 360;
  if (d > 180) d -= 360;
  return d;
}

inline double DirectionOf(double from_x, double from_y, double to_x, double to_y) {
  return std::atan2(to_y - from_y, to_x - from_x) * 180.0 / kPi;
}

}  // namespace preview_test
