// The look that the altimeter's dial and the printed faces share: a dark
// round face with a narrow rim, cream print, ticks reaching in from the
// face's edge, and screw heads.
#pragma once

#include "faces/canvas.h"
#include "faces/geometry.h"

namespace pic {

namespace dial {
constexpr double kFaceRadius = 136;  // 272 across
constexpr double kTickOuter = 133;
constexpr double kShortTickInner = 125;
constexpr double kLongTickInner = 115;
constexpr double kLongTickHalfWidth = 1.35;
constexpr double kShortTickHalfWidth = 0.85;
const Colour kFace{6, 12, 16};
const Colour kCream{231, 222, 206};
}  // namespace dial

// The round face about `centre`, its rim darker where it meets the case.
void DrawDialFace(Canvas& c, Vec2 centre, double radius = dial::kFaceRadius);

// A tick along `direction` (a unit vector) from radius `inner` to `outer`.
void DrawDialTick(Canvas& c, Vec2 centre, Vec2 direction, double inner, double outer,
                  double half_width);

// A slotted screw head of radius 6, lit from the upper left.
void DrawScrew(Canvas& c, Vec2 at, double slot_degrees);

}  // namespace pic
