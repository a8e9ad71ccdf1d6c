// The air-brake lever's plate: a quadrant with the slot the knob runs in,
// a stop across each end of the knob's travel, and placards saying which
// way the air brakes open. Every place comes from the lever's geometry
// (gauges/airbrake/lever_geometry.h, shared with its handler).
#include <cmath>

#include "faces/dial_style.h"
#include "faces/faces.h"
#include "faces/glyphs.h"
#include "faces/palettes.h"
#include "gauges/airbrake/lever_geometry.h"

namespace pic {

Picture DrawLeverPlate() {
  using namespace lever_geometry;
  const double size = kDesignWidth;
  // The knob's centre in canvas points: gauge pixel (x, y) spans x..x+1, so
  // the gauge's point (200 - L, L) is the canvas point (199.5 - L, L - 0.5).
  auto knob = [](int lever) { return Vec2{KnobCentreX(lever) - 0.5, KnobCentreY(lever) - 0.5}; };
  const Vec2 in = knob(kLeverMin), out = knob(kLeverMax);
  const Vec2 along = (out - in) * (1 / Length(out - in));  // towards "open"
  const Vec2 across{-along.y, along.x};
  Canvas c(kDesignWidth, kDesignWidth);
  // The plate, bevelled at its edge, held by a screw at each corner.
  c.Fill([=](Vec2 p) { return BoxDistance(p, 3.5, 3.5, size - 4.5, size - 4.5, 14); },
         [](Vec2, double depth) { return depth < 2.5 ? Grey(36 - 6 * depth) : dial::kFace; });
  for (Vec2 corner : {Vec2{15, 15}, Vec2{size - 16, 15}, Vec2{15, size - 16},
                      Vec2{size - 16, size - 16}})
    DrawScrew(c, corner, 30 + corner.x / 3);
  // The slot, cut a little beyond both ends of the travel, with a lit lip
  // and detent notches at each quarter of the way.
  const Vec2 slot_in = in - along * 9, slot_out = out + along * 9;
  c.Fill([=](Vec2 p) { return CapsuleDistance(p, slot_in, slot_out, 7); }, Grey(64));
  c.Fill([=](Vec2 p) { return CapsuleDistance(p, slot_in, slot_out, 5.2); }, Grey(10));
  for (int quarter = 1; quarter <= 3; ++quarter) {
    const Vec2 at = in + (out - in) * (quarter / 4.0);
    for (double side : {-1.0, 1.0})
      c.Fill([=](Vec2 p) {
        return CapsuleDistance(p, at + across * (9 * side), at + across * (15 * side), 1.1);
      }, Grey(88));
  }
  // The end stops: a block across the slot's end beyond each end of the
  // travel, and a bar of print across the slot where the knob's centre
  // stands at that end.
  for (Vec2 end : {in, out}) {
    const Vec2 beyond = end + along * (end.x == in.x && end.y == in.y ? -7.5 : 7.5);
    c.Fill([=](Vec2 p) {
      return CapsuleDistance(p, beyond - across * 9, beyond + across * 9, 3.2);
    }, Grey(82));
    c.Fill([=](Vec2 p) { return CapsuleDistance(p, end - across * 14, end + across * 14, 1.6); },
           dial::kCream);
  }
  // The placards, reading along the slot, clear of the knob wherever it
  // stands: the lever's name above the slot, below it CLOSED at the upper
  // end and OPEN at the lower, an arrow between them pointing the way the
  // air brakes open.
  const Vec2 up = along * -1;  // reading direction: towards "closed", up the slot
  const Vec2 middle = (in + out) * 0.5;
  auto placard = [&](const char* text, Vec2 centre, double glyph) {
    DrawText(c, text, {.centre = centre, .reading = up, .glyph_width = glyph * 0.64,
                       .glyph_height = glyph, .advance = glyph * 0.84, .stroke = glyph * 0.17},
             dial::kCream);
  };
  placard("AIRBRAKES", middle + across * 70, 12);
  placard("CLOSED", middle - across * 70 - along * 38, 11);
  placard("OPEN", middle - across * 70 + along * 40, 11);
  const Vec2 tail = middle - across * 70 - along * 10, head = middle - across * 70 + along * 16;
  c.Fill([=](Vec2 p) { return CapsuleDistance(p, tail, head, 1.3); }, dial::kCream);
  for (double side : {-1.0, 1.0}) {
    const Vec2 barb = head - along * 7 + across * (5 * side);
    c.Fill([=](Vec2 p) { return CapsuleDistance(p, barb, head, 1.3); }, dial::kCream);
  }
  const Palette palette = DialPalette();
  return c.Reduce(palette, VisibleEntries(palette, 1, kDialColours - 1), 0);
}

}  // namespace pic
