// The faces are printed in the altimeter dial's style and palette. Pixel
// (x, y) of a table is the point (x, y) of the canvas (a pixel's centre), so
// each entry's mark runs along the line from the pivot's centre through the
// entry pixel's centre, which is where the host aims the needle.
#include "faces.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "dial_style.h"
#include "gauges/airbrake/lever_geometry.h"
#include "gauges/airspeed/airspeed_calibration.h"
#include "gauges/vario/vario_calibration.h"
#include "glyphs.h"
#include "palettes.h"

namespace pic {
namespace {

constexpr double kMediumTickInner = 121;  // a whole unit between the entries
constexpr double kLabelOuter = 108;       // the labels' boxes reach this far out

struct ScaleEntry {
  Vec2 point;
  double value;
  std::string label;
};

struct Scale {
  Vec2 pivot;
  std::vector<ScaleEntry> entries;  // in the table's order, values rising
  double minor_step;                // table units between small marks
  int medium_every;                 // every n-th small mark is a longer one
  std::string unit;
};

double Direction(Vec2 from, Vec2 to) { return std::atan2(to.y - from.y, to.x - from.x); }
Vec2 Unit(double radians) { return {std::cos(radians), std::sin(radians)}; }

// The needle's direction for `value`: straight through the entries' points
// and turning clockwise between two entries in proportion to the value.
double CalibratedDirection(const Scale& s, double value) {
  const auto& e = s.entries;
  double angle = Direction(s.pivot, e[0].point);
  for (size_t i = 1; i < e.size(); ++i) {
    double turn = Direction(s.pivot, e[i].point) - Direction(s.pivot, e[i - 1].point);
    turn = std::fmod(turn + 4 * kPi, 2 * kPi);  // clockwise, 0 to under a turn
    if (value <= e[i].value) {
      const double span = e[i].value - e[i - 1].value;
      return angle + (span > 0 ? turn * (value - e[i - 1].value) / span : turn);
    }
    angle += turn;
  }
  return angle;
}

void DrawScale(Canvas& c, const Scale& s) {
  DrawDialFace(c, s.pivot);
  const auto& e = s.entries;
  // Small marks, and longer ones on whole units, where the needle would
  // point between the entries; none crowds an entry's own mark.
  const long first = long(std::ceil(e.front().value / s.minor_step - 1e-9));
  const long last = long(std::floor(e.back().value / s.minor_step + 1e-9));
  for (long n = first; n <= last; ++n) {
    const double v = double(n) * s.minor_step;
    bool at_entry = false;
    for (const ScaleEntry& entry : e) at_entry |= std::fabs(v - entry.value) < s.minor_step / 4;
    if (at_entry) continue;
    const bool medium = n % s.medium_every == 0;
    DrawDialTick(c, s.pivot, Unit(CalibratedDirection(s, v)),
                 medium ? kMediumTickInner : dial::kShortTickInner, dial::kTickOuter,
                 dial::kShortTickHalfWidth);
  }
  for (size_t i = 0; i < e.size(); ++i) {
    const Vec2 u = Unit(Direction(s.pivot, e[i].point));
    DrawDialTick(c, s.pivot, u, dial::kLongTickInner, dial::kTickOuter, dial::kLongTickHalfWidth);
    // The label stands upright inside its mark; two entries on one point
    // (a scale closing on itself) put theirs either side of it, the earlier
    // one clockwise.
    TextPlacement at{
        .centre = {}, .glyph_width = 11, .glyph_height = 18, .advance = 13, .stroke = 2.6};
    const double width = at.advance * double(e[i].label.size() - 1) + at.glyph_width;
    const double reach = std::fabs(u.x) * width / 2 + std::fabs(u.y) * at.glyph_height / 2;
    at.centre = s.pivot + u * (kLabelOuter - reach);
    const Vec2 clockwise{-u.y, u.x};
    for (size_t j = 0; j < e.size(); ++j) {
      if (j == i || e[j].point.x != e[i].point.x || e[j].point.y != e[i].point.y) continue;
      at.centre = at.centre + clockwise * ((width / 2 + 6) * (j > i ? 1 : -1));
    }
    DrawText(c, e[i].label, at, dial::kCream);
  }
  TextPlacement unit{.centre = s.pivot + Vec2{0, 46},
                     .glyph_width = 8,
                     .glyph_height = 14,
                     .advance = 11,
                     .stroke = 2.1};
  DrawText(c, s.unit, unit, dial::kCream);
}

Picture Reduced(const Canvas& c) {
  const Palette palette = DialPalette();
  return c.Reduce(palette, VisibleEntries(palette, 1, kDialColours - 1), 0);
}

std::string Printed(const char* format, double value) {
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

Picture DrawVarioFace() {
  using namespace vario_calibration;
  Scale s{.pivot = {kPivotX, kPivotY},
          .entries = {},
          .minor_step = 128,
          .medium_every = 2,
          .unit = "m/s"};
  for (const Entry& e : kEntries) {
    const double ms = e.value / 256;  // the table holds 1/256 m/s
    s.entries.push_back(
        {{double(e.x), double(e.y)}, e.value, ms == 0 ? "0" : Printed("%+.0f", ms)});
  }
  Canvas c(315, 315);
  DrawScale(c, s);
  return Reduced(c);
}

Picture DrawAirspeedFace() {
  using namespace airspeed_calibration;
  // Small marks every 5 km/h, longer ones every 10.
  Scale s{.pivot = {kPivotX, kPivotY},
          .entries = {},
          .minor_step = 5 * kKnotsPerKmh,
          .medium_every = 2,
          .unit = "km/h"};
  for (const Entry& e : kEntries)  // the table holds knots; labels in whole km/h
    s.entries.push_back(
        {{double(e.x), double(e.y)}, e.value, Printed("%.0f", std::round(e.value / kKnotsPerKmh))});
  Canvas c(315, 315);
  DrawScale(c, s);
  return Reduced(c);
}

Picture DrawLeverPlate() {
  using namespace lever_geometry;
  const double size = kDesignWidth;
  // The knob's centre in canvas points: gauge pixel (x, y) spans x..x+1, so
  // the gauge's point (200 - L, L) is the canvas point (199.5 - L, L - 0.5).
  auto knob = [](int lever) { return Vec2{KnobCentreX(lever) - 0.5, KnobCentreY(lever) - 0.5}; };
  const Vec2 in = knob(kLeverMin), out = knob(kLeverMax);
  Canvas c(kDesignWidth, kDesignWidth);
  c.Fill([=](Vec2 p) { return BoxDistance(p, 3.5, 3.5, size - 4.5, size - 4.5, 14); },
         [](Vec2, double depth) { return depth < 2.5 ? Grey(36 - 6 * depth) : dial::kFace; });
  // The track: a slot with a light lip, from end to end.
  c.Fill([=](Vec2 p) { return CapsuleDistance(p, in, out, 6); }, Grey(70));
  c.Fill([=](Vec2 p) { return CapsuleDistance(p, in, out, 4.5); }, Grey(14));
  // Each end a bar across the track, centred on the knob's end position.
  const Vec2 across = Vec2{1, 1} * (1 / std::sqrt(2.0));
  for (Vec2 end : {in, out})
    c.Fill([=](Vec2 p) { return CapsuleDistance(p, end - across * 14, end + across * 14, 1.6); },
           dial::kCream);
  return Reduced(c);
}

}  // namespace pic
