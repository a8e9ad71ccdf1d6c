// The round faces are printed in the altimeter dial's style and palette.
// Pixel (x, y) of a table is the point (x, y) of the canvas (a pixel's
// centre), so a mark for a value runs along the line from the pivot's
// centre in the direction the needle takes for that value
// (faces/needle_direction.h, the preview's own interpolation).
#include "faces/faces.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "faces/dial_style.h"
#include "faces/glyphs.h"
#include "faces/needle_direction.h"
#include "faces/palettes.h"
#include "gauges/airspeed/airspeed_calibration.h"
#include "gauges/vario/vario_calibration.h"

namespace pic {
namespace {

// Radii of a 315-pixel dial; a face of another size scales them all.
constexpr double kDialHalf = 157;          // pivot to the picture's edge
constexpr double kMediumTickInner = 121;   // marks a whole unit (or ten km/h)
constexpr double kLabelOuter = 108;        // the labels' boxes reach this far out
constexpr double kLabelGap = 3;            // clear pixels between two labels' boxes
constexpr double kUnitBelowPivot = 46;

enum class Mark { kSmall, kMedium };

struct Label {
  double degrees;  // the needle's direction for the value
  std::string text;
  // An in-between number: smaller, printed only where it keeps clear of
  // every number placed.
  bool optional;
};

struct ScaleMarks {
  Vec2 pivot;
  double size = 1;  // lengths relative to a 315-pixel dial
  std::vector<std::pair<double, Mark>> marks;  // directions of the unlabelled marks
  std::vector<Label> labels;                  // each with a long mark
  std::string unit;
};

// Directions as the needle takes them: degrees clockwise from +x.
Vec2 Towards(double degrees) {
  const double a = degrees * kPi / 180;
  return {std::cos(a), std::sin(a)};
}

template <class Entry>
double NeedleAt(const Entry* table, size_t count, Vec2 pivot, double value) {
  // The canvas point (x, y) is the centre of pixel (x, y): +0.5 in the
  // continuous coordinates the interpolation takes.
  return faces::NeedleDegrees(table, count, pivot.x + 0.5, pivot.y + 0.5, value);
}

struct Box {
  double x0, y0, x1, y1;
};
bool Near(const Box& a, const Box& b) {
  return a.x0 < b.x1 + kLabelGap && b.x0 < a.x1 + kLabelGap && a.y0 < b.y1 + kLabelGap &&
         b.y0 < a.y1 + kLabelGap;
}

void DrawScale(Canvas& c, const ScaleMarks& s) {
  const double k = s.size;
  DrawDialFace(c, s.pivot, dial::kFaceRadius * k);
  for (const auto& [degrees, mark] : s.marks)
    DrawDialTick(c, s.pivot, Towards(degrees),
                 (mark == Mark::kMedium ? kMediumTickInner : dial::kShortTickInner) * k,
                 dial::kTickOuter * k, dial::kShortTickHalfWidth * k);
  // Each label upright inside its long mark, reaching out to kLabelOuter;
  // labels on one direction (a scale closing on itself) stand either side
  // of their mark, the earlier one clockwise. The required ones first, then
  // each in-between one, in the order given, that keeps clear of every
  // label placed.
  std::vector<Box> placed;
  for (bool optional : {false, true}) {
    for (size_t i = 0; i < s.labels.size(); ++i) {
      const Label& label = s.labels[i];
      if (label.optional != optional) continue;
      const Vec2 u = Towards(label.degrees);
      TextPlacement at{.centre = {},
                       .glyph_width = (optional ? 8 : 11) * k,
                       .glyph_height = (optional ? 13 : 18) * k,
                       .advance = (optional ? 10 : 13) * k,
                       .stroke = (optional ? 2.1 : 2.6) * k};
      const double width = at.advance * double(label.text.size() - 1) + at.glyph_width;
      const double reach = std::fabs(u.x) * width / 2 + std::fabs(u.y) * at.glyph_height / 2;
      at.centre = s.pivot + u * (kLabelOuter * k - reach);
      const Vec2 clockwise{-u.y, u.x};
      for (size_t j = 0; j < s.labels.size(); ++j) {
        if (j == i || std::fabs(std::remainder(s.labels[j].degrees - label.degrees, 360)) > 0.5)
          continue;
        at.centre = at.centre + clockwise * ((width / 2 + 6 * k) * (j > i ? 1 : -1));
      }
      const Box box{at.centre.x - width / 2, at.centre.y - at.glyph_height / 2,
                    at.centre.x + width / 2, at.centre.y + at.glyph_height / 2};
      bool clear = true;
      for (const Box& other : placed) clear &= !Near(box, other);
      if (optional && !clear) continue;
      placed.push_back(box);
      DrawDialTick(c, s.pivot, u, dial::kLongTickInner * k, dial::kTickOuter * k,
                   dial::kLongTickHalfWidth * k);
      DrawText(c, label.text, at, dial::kCream);
    }
  }
  TextPlacement unit{.centre = s.pivot + Vec2{0, kUnitBelowPivot * k},
                     .glyph_width = 8 * k,
                     .glyph_height = 14 * k,
                     .advance = 11 * k,
                     .stroke = 2.1 * k};
  if (!s.unit.empty()) DrawText(c, s.unit, unit, dial::kCream);
}

Picture Reduced(const Canvas& c) {
  const Palette palette = DialPalette();
  return c.Reduce(palette, VisibleEntries(palette, 1, kDialColours - 1), 0);
}

std::string Printed(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

// Marks every 0.5 m/s, longer ones on whole m/s; numbers on 0, +-1, +-5 and
// +-10, and in smaller type on +-3, then +-2 and +-4, each where it keeps
// clear of its neighbours.
Picture DrawVarioFace() {
  using namespace vario_calibration;
  constexpr double kPerMs = 256;  // the table holds 1/256 m/s
  const Vec2 pivot{kPivotX, kPivotY};
  ScaleMarks s{.pivot = pivot, .size = 1, .marks = {}, .labels = {}, .unit = "m/s"};
  const double lowest = kEntries[0].value / kPerMs, highest = kEntries[kCount - 1].value / kPerMs;
  for (double ms = lowest; ms <= highest + 1e-9; ms += 0.5) {
    const double degrees = NeedleAt(kEntries, kCount, pivot, ms * kPerMs);
    const bool whole = std::fabs(ms - std::round(ms)) < 1e-9;
    const int n = int(std::lround(std::fabs(ms)));
    if (whole && (n == 0 || n == 1 || n == 5 || n == 10))
      s.labels.push_back({degrees, n == 0 ? "0" : Printed("%+.0f", ms), false});
    else
      s.marks.push_back({degrees, whole ? Mark::kMedium : Mark::kSmall});
  }
  for (int n : {3, 2, 4})
    for (int sign : {1, -1})
      s.labels.push_back({NeedleAt(kEntries, kCount, pivot, sign * n * kPerMs),
                          Printed("%+.0f", double(sign * n)), true});
  Canvas c(315, 315);
  DrawScale(c, s);
  return Reduced(c);
}

// Numbers on 0 and every 20 km/h from 40 to 160; marks every 10 km/h, and
// every 5 km/h where the needle turns at least kFiveDegrees for them.
Picture DrawAirspeedFace() {
  using namespace airspeed_calibration;
  constexpr double kFiveDegrees = 2.5;
  const Vec2 pivot{kPivotX, kPivotY};
  ScaleMarks s{.pivot = pivot, .size = 1, .marks = {}, .labels = {}, .unit = "km/h"};
  auto at = [&](double kmh) { return NeedleAt(kEntries, kCount, pivot, kmh * kKnotsPerKmh); };
  const long top = std::lround(std::floor(kEntries[kCount - 1].value / kKnotsPerKmh + 1e-9));
  for (long kmh = 0; kmh <= top; kmh += 5) {
    if (kmh == 0 || (kmh >= 40 && kmh % 20 == 0)) {
      s.labels.push_back({at(double(kmh)), std::to_string(kmh), false});
    } else if (kmh % 10 == 0) {
      s.marks.push_back({at(double(kmh)), Mark::kMedium});
    } else if (at(kmh + 5.0) - at(double(kmh)) >= kFiveDegrees &&
               at(double(kmh)) - at(kmh - 5.0) >= kFiveDegrees) {
      s.marks.push_back({at(double(kmh)), Mark::kSmall});
    }
  }
  Canvas c(315, 315);
  DrawScale(c, s);
  return Reduced(c);
}

Picture DrawTableFace(int width, int height, int pivot_x, int pivot_y,
                      const std::vector<FaceEntry>& table, const FaceStyle& style) {
  Canvas c(width, height);
  if (table.empty() || width <= 0 || height <= 0) return Reduced(c);
  const Vec2 pivot{double(pivot_x), double(pivot_y)};
  const double room = std::min({pivot.x, pivot.y, width - 1 - pivot.x, height - 1 - pivot.y});
  ScaleMarks s{.pivot = pivot, .size = std::max(room, 8.0) / kDialHalf, .marks = {}, .labels = {},
               .unit = {}};
  bool unit_printable = true;
  for (char ch : style.unit) unit_printable &= CanPrint(ch);
  if (unit_printable) s.unit = style.unit;
  const double divisor = style.divisor != 0 ? style.divisor : 1;
  for (const FaceEntry& e : table) {
    // An entry's own direction, also for the later of two equal values.
    const double degrees = faces::PixelDirectionDegrees(pivot.x + 0.5, pivot.y + 0.5, e.x, e.y);
    const double printed = std::round(e.value / divisor);
    std::string text = Printed(style.signed_labels && printed != 0 ? "%+.0f" : "%.0f",
                               printed == 0 ? 0.0 : printed);
    bool printable = std::isfinite(printed) && std::fabs(printed) < 1e9;
    for (char ch : text) printable &= CanPrint(ch);
    if (printable) s.labels.push_back({degrees, text, false});
  }
  if (style.minor_step > 0 && table.size() > 1) {
    const double step = style.minor_step * divisor;
    const double first = table.front().value, last = table.back().value;
    const double n0 = std::ceil(first / step - 1e-9), n1 = std::floor(last / step + 1e-9);
    // A step too fine to print (or a table of no span) leaves them out.
    if (std::isfinite(n0) && std::isfinite(n1) && n1 - n0 < 2000) {
      for (double n = n0; n <= n1; ++n) {
        const double v = n * step;
        bool at_entry = false;
        for (const FaceEntry& e : table) at_entry |= std::fabs(v - e.value) < std::fabs(step) / 4;
        if (!at_entry)
          s.marks.push_back({NeedleAt(table.data(), table.size(), pivot, v), Mark::kSmall});
      }
    }
  }
  DrawScale(c, s);
  return Reduced(c);
}

}  // namespace pic
