// The altimeter's dial: a dark round face with a ring of 100 ticks, the
// digits 0 to 9 (kilometres), the unit, the reset button lettered R and two
// screw heads. Outside the face everything stays transparent.
#include <string>

#include "canvas.h"
#include "glyphs.h"
#include "palettes.h"
#include "pictures.h"

namespace pic {
namespace {

const Vec2 kCentre{157, 157};
constexpr double kFaceRadius = 136;      // 272 across
constexpr double kTickOuter = 133;
constexpr double kShortTickInner = 125;
constexpr double kLongTickInner = 115;
constexpr double kDigitRadius = 98;
constexpr double kButtonRadius = 23;     // 46 across
const Colour kFace{6, 12, 16};
const Colour kCream{231, 222, 206};

void DrawScrew(Canvas& c, Vec2 at, double slot_degrees) {
  c.Fill([=](Vec2 p) { return CircleDistance(p, at, 6); },
         [=](Vec2 p, double depth) {
           const double lit = Clamp01(0.5 - ((p.x - at.x) + (p.y - at.y)) / 14);
           return Grey(depth < 1 ? 60 + 40 * depth : 110 + 90 * lit);
         });
  const Vec2 d = DialDirection(slot_degrees) * 4.2;
  c.Fill([=](Vec2 p) { return CapsuleDistance(p, at - d, at + d, 0.9); }, Grey(46));
}

void DrawButton(Canvas& c) {
  // A grey knob lit from the upper left: a bevelled rim around a flat top.
  c.Fill([](Vec2 p) { return CircleDistance(p, kCentre, kButtonRadius); }, Grey(32));
  c.Fill([](Vec2 p) { return CircleDistance(p, kCentre, kButtonRadius - 1); },
         [](Vec2 p, double depth) {
           const double slope = -((p.x - kCentre.x) + (p.y - kCentre.y)) / (kButtonRadius * 1.4142);
           if (depth < 3.5) return Grey(136 + 64 * slope);
           return Grey(156 + 14 * slope);
         });
  TextPlacement r{.centre = kCentre + Vec2{0.3, 0}, .glyph_width = 12, .glyph_height = 20,
                  .advance = 0, .stroke = 3.2};
  DrawText(c, "R", r, Grey(44));
}

}  // namespace

Picture DrawAltimeterDial() {
  Canvas c(315, 315);
  // The face, with a narrow dark rim where it meets the case.
  c.Fill([](Vec2 p) { return CircleDistance(p, kCentre, kFaceRadius); },
         [](Vec2, double depth) { return depth < 2.5 ? Grey(36 - 6 * depth) : kFace; });
  for (int k = 0; k < 100; ++k) {
    const bool long_tick = k % 5 == 0;
    const Vec2 u = DialDirection(3.6 * k);
    const Vec2 a = kCentre + u * (long_tick ? kLongTickInner : kShortTickInner);
    const Vec2 b = kCentre + u * kTickOuter;
    const double half = long_tick ? 1.35 : 0.85;
    c.Fill([=](Vec2 p) { return CapsuleDistance(p, a, b, half); },
           [](Vec2, double) { return kCream; }, int(std::min(a.x, b.x)) - 3,
           int(std::min(a.y, b.y)) - 3, int(std::max(a.x, b.x)) + 3, int(std::max(a.y, b.y)) + 3);
  }
  for (int digit = 0; digit <= 9; ++digit) {
    TextPlacement at{.centre = kCentre + DialDirection(36.0 * digit) * kDigitRadius,
                     .glyph_width = 15, .glyph_height = 26, .advance = 0, .stroke = 3.3};
    DrawText(c, std::string(1, char('0' + digit)), at, kCream);
  }
  TextPlacement km{.centre = kCentre + Vec2{0, 46}, .glyph_width = 8, .glyph_height = 14,
                   .advance = 11, .stroke = 2.1};
  DrawText(c, "km", km, kCream);
  DrawScrew(c, kCentre + Vec2{-52, -36}, 40);
  DrawScrew(c, kCentre + Vec2{52, -36}, 115);
  DrawButton(c);
  const Palette palette = DialPalette();
  return c.Reduce(palette, VisibleEntries(palette, 1, kDialColours - 1), 0);
}

}  // namespace pic
