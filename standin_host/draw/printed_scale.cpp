#include "standin_host/draw/printed_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "standin_host/draw/gauge_renderer.h"

namespace draw {

namespace {

constexpr double kPi = 3.14159265358979323846;
const Colour kFace = Colour::Rgb(22, 23, 25);
const Colour kBezel = Colour::Rgb(12, 12, 13);
const Colour kPrint = Colour::Rgb(236, 236, 228);

Point Along(Point centre, double degrees, double radius) {
  const double t = degrees * kPi / 180.0;
  return {centre.x + radius * std::cos(t), centre.y + radius * std::sin(t)};
}

std::string Label(double value, const ScaleStyle& style) {
  const double printed = std::round(value / style.divisor);
  char text[32];
  std::snprintf(text, sizeof text, style.signed_labels && printed != 0 ? "%+.0f" : "%.0f",
                printed == 0 ? 0.0 : printed);
  return text;
}

}  // namespace

void DrawPrintedScale(Canvas& canvas, double k, const NeedleElement& needle,
                      const ScaleStyle& style) {
  const CalibrationPoint* table = needle.calibration;
  const uint32_t count = needle.calibration_count;
  const Point pivot{needle.header.position_x + 0.5, needle.header.position_y + 0.5};
  auto screen = [&](Point p) { return Point{p.x * k, p.y * k}; };

  // Where each entry lies: its direction through the table, its distance.
  struct Mark {
    double angle, radius, value;
  };
  std::vector<Mark> marks;
  for (uint32_t i = 0; i < count; ++i)
    marks.push_back({CalibratedAngle(table, count, pivot, table[i].value),
                     std::hypot(table[i].x + 0.5 - pivot.x, table[i].y + 0.5 - pivot.y),
                     table[i].value});
  // Equal values (a step of no width) would hide the later entry's turn.
  for (uint32_t i = 1; i < count; ++i)
    if (table[i].value == table[i - 1].value) marks[i].angle = marks[i - 1].angle;

  // The face reaches as far as the background lets it around the pivot.
  const double face = std::min({pivot.x, pivot.y, canvas.width() / k - pivot.x,
                                canvas.height() / k - pivot.y}) - 1.0;
  canvas.FillDisc(screen(pivot), face * k, kBezel);
  canvas.FillDisc(screen(pivot), (face - 5) * k, kFace);

  // Small marks, interpolated between the entries as the needle is.
  auto radius_at = [&](double value) {
    for (uint32_t i = 1; i < count; ++i)
      if (value <= marks[i].value) {
        const double span = marks[i].value - marks[i - 1].value;
        const double t = span > 0 ? (value - marks[i - 1].value) / span : 1.0;
        return marks[i - 1].radius + t * (marks[i].radius - marks[i - 1].radius);
      }
    return marks.back().radius;
  };
  if (style.minor_step > 0 && count > 1) {
    const double step = style.minor_step * style.divisor;
    const long last = long(std::floor(marks.back().value / step + 1e-9));
    for (long n = long(std::ceil(marks.front().value / step - 1e-9)); n <= last; ++n) {
      const double v = n * step;
      // A small mark that would crowd an entry's own mark is left out.
      bool near_entry = false;
      for (const Mark& m : marks) near_entry |= std::fabs(v - m.value) < step / 4;
      if (near_entry) continue;
      const double angle = CalibratedAngle(table, count, pivot, v);
      const double r = radius_at(v);
      canvas.StrokeLine(screen(Along(pivot, angle, r)), screen(Along(pivot, angle, r + 8)),
                        1.6 * k, kPrint);
    }
  }

  // A mark and a number at every entry. Entries on one point (a scale that
  // closes on itself) put their numbers either side of the shared mark: the
  // earlier one clockwise of it, the later one counter-clockwise.
  const double text_height = 13.0;
  for (uint32_t i = 0; i < count; ++i) {
    const Mark& m = marks[i];
    canvas.StrokeLine(screen(Along(pivot, m.angle, m.radius - 6)),
                      screen(Along(pivot, m.angle, m.radius + 10)), 3.2 * k, kPrint);
    const std::string text = Label(m.value, style);
    Point at = Along(pivot, m.angle, m.radius - 24);
    int side = 0;
    for (uint32_t j = 0; j < count; ++j)
      if (j != i && table[j].x == table[i].x && table[j].y == table[i].y) side = j > i ? 1 : -1;
    if (side != 0) {
      const double t = m.angle * kPi / 180.0;
      const double shift = Canvas::TextWidth(text, text_height) / 2 + 7;
      at = {at.x - std::sin(t) * shift * side, at.y + std::cos(t) * shift * side};
    }
    canvas.Text(text, screen(at), text_height * k, kPrint);
  }

  // The unit in the middle of the widest angle that the scale leaves free
  // (or, on a scale of a full turn, in its widest step).
  if (!style.unit.empty() && count > 1) {
    double best = 360.0 - (marks.back().angle - marks.front().angle);
    double where = marks.back().angle + best / 2;
    if (best < 1e-6) best = 0;
    for (uint32_t i = 1; i < count; ++i) {
      const double gap = marks[i].angle - marks[i - 1].angle;
      if (gap > best) {
        best = gap;
        where = marks[i - 1].angle + gap / 2;
      }
    }
    canvas.Text(style.unit, screen(Along(pivot, where, 58)), 11.0 * k, kPrint);
  }
}

void DrawMouseOutlines(Canvas& canvas, double k, const MouseRect* list) {
  if (!list) return;
  const Colour group_colour = Colour::Rgb(255, 214, 0);
  const Colour hotspot_colour = Colour::Rgb(0, 230, 255);
  const MouseRect* group = nullptr;
  for (const MouseRect* rect = list; rect->kind != layout::kRectEnd; ++rect) {
    if (rect->kind == layout::kRectGroupEnd) group = nullptr;
    if (rect->kind == layout::kRectGroupBegin) {
      group = rect;
      if (rect->width > 0 && rect->height > 0)
        canvas.StrokeRect(rect->x * k, rect->y * k, (rect->x + rect->width) * k,
                          (rect->y + rect->height) * k, 2.0, group_colour);
    }
    if (rect->kind == layout::kRectHotspot && group) {
      const double x = group->x + rect->x, y = group->y + rect->y;
      canvas.StrokeRect(x * k + 2, y * k + 2, (x + rect->width) * k - 2,
                        (y + rect->height) * k - 2, 1.0, hotspot_colour);
    }
  }
}

}  // namespace draw
