#include "faces/dial_style.h"

#include <algorithm>

namespace pic {

void DrawDialFace(Canvas& c, Vec2 centre, double radius) {
  c.Fill([=](Vec2 p) { return CircleDistance(p, centre, radius); },
         [](Vec2, double depth) { return depth < 2.5 ? Grey(36 - 6 * depth) : dial::kFace; });
}

void DrawDialTick(Canvas& c, Vec2 centre, Vec2 direction, double inner, double outer,
                  double half_width) {
  const Vec2 a = centre + direction * inner;
  const Vec2 b = centre + direction * outer;
  c.Fill([=](Vec2 p) { return CapsuleDistance(p, a, b, half_width); },
         [](Vec2, double) { return dial::kCream; }, int(std::min(a.x, b.x)) - 3,
         int(std::min(a.y, b.y)) - 3, int(std::max(a.x, b.x)) + 3, int(std::max(a.y, b.y)) + 3);
}

void DrawScrew(Canvas& c, Vec2 at, double slot_degrees) {
  c.Fill([=](Vec2 p) { return CircleDistance(p, at, 6); },
         [=](Vec2 p, double depth) {
           const double lit = Clamp01(0.5 - ((p.x - at.x) + (p.y - at.y)) / 14);
           return Grey(depth < 1 ? 60 + 40 * depth : 110 + 90 * lit);
         });
  const Vec2 d = DialDirection(slot_degrees) * 4.2;
  c.Fill([=](Vec2 p) { return CapsuleDistance(p, at - d, at + d, 0.9); }, Grey(46));
}

}  // namespace pic
