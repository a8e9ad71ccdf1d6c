#include "faces/glyphs.h"

#include <cmath>
#include <stdexcept>

namespace pic {
namespace {

using Stroke = std::vector<Vec2>;

// An elliptic arc around (cx, cy) from angle a0 to a1 (degrees,
// anticlockwise as seen on the page, 0 to the right).
Stroke Arc(double cx, double cy, double rx, double ry, double a0, double a1) {
  Stroke s;
  const int steps = std::max(4, int(std::fabs(a1 - a0) / 10));
  for (int i = 0; i <= steps; ++i) {
    const double a = (a0 + (a1 - a0) * i / steps) * kPi / 180;
    s.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
  }
  return s;
}

Stroke Join(Stroke a, const Stroke& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<Stroke> Glyph(char c) {
  switch (c) {
    case '0': return {Arc(3, 5, 3, 5, 0, 360)};
    case '1': return {{{1.2, 2.2}, {3.6, 0}, {3.6, 10}}};
    case '2': return {Join(Arc(3, 3, 3, 3, 165, -35), {{0, 10}, {6, 10}})};
    case '3': return {Arc(3, 2.6, 2.7, 2.6, 155, -90), Arc(3, 7.4, 3, 2.6, 90, -155)};
    case '4': return {{{4.4, 10}, {4.4, 0}, {0, 7}, {6, 7}}};
    case '5':
      return {{{5.6, 0}, {0.9, 0}, {0.5, 4.6}}, Arc(3, 6.9, 3, 3.1, 132, -150)};
    case '6': return {Arc(3, 7, 3, 3, 0, 360), Arc(6, 7, 6, 7, 180, 112)};
    case '7': return {{{0, 0}, {6, 0}, {2.2, 10}}};
    case '8': return {Arc(3, 2.5, 2.5, 2.5, 0, 360), Arc(3, 7.3, 3, 2.7, 0, 360)};
    case '9': return {Arc(3, 3, 3, 3, 0, 360), Arc(0, 3, 6, 7, 0, -68)};
    case 'k': return {{{0, 0}, {0, 10}}, {{5.2, 4}, {0, 8}}, {{1.8, 6.6}, {5.4, 10}}};
    case 'm':
      return {{{0, 4}, {0, 10}}, Join(Arc(1.5, 5.6, 1.5, 1.6, 180, 0), {{3, 10}}),
              Join(Arc(4.5, 5.6, 1.5, 1.6, 180, 0), {{6, 10}})};
    case 'h': return {{{0, 0}, {0, 10}}, Join(Arc(3, 6.2, 3, 2.2, 180, 0), {{6, 10}})};
    case 's': return {Join(Arc(3, 5.5, 2.6, 1.5, 20, 270), Arc(3, 8.5, 2.8, 1.5, 90, -160))};
    case '+': return {{{0.6, 5}, {5.4, 5}}, {{3, 2.6}, {3, 7.4}}};
    case '-': return {{{0.8, 5}, {5.2, 5}}};
    case '/': return {{{5.4, 0}, {0.6, 10}}};
    case 'R':
      return {Join({{0, 10}, {0, 0}, {3.3, 0}}, Arc(3.3, 2.6, 2.6, 2.6, 90, -90)),
              {{3.3, 5.2}, {0, 5.2}}, {{3.2, 5.2}, {6, 10}}};
    case 'A': return {{{0, 10}, {3, 0}, {6, 10}}, {{1.1, 6.4}, {4.9, 6.4}}};
    case 'B':
      return {Join({{0, 5}, {0, 0}, {3.2, 0}}, Join(Arc(3.2, 2.5, 2.4, 2.5, 90, -90), {{0, 5}})),
              Join({{0, 5}, {3.4, 5}}, Join(Arc(3.4, 7.5, 2.6, 2.5, 90, -90), {{0, 10}, {0, 5}}))};
    case 'C': return {Arc(3.4, 5, 3.4, 5, 45, 315)};
    case 'D':
      return {Join({{0, 0}, {2.4, 0}}, Join(Arc(2.4, 5, 3.6, 5, 90, -90), {{0, 10}, {0, 0}}))};
    case 'E': return {{{6, 0}, {0, 0}, {0, 10}, {6, 10}}, {{0, 5}, {4.6, 5}}};
    case 'I': return {{{3, 0}, {3, 10}}, {{1.2, 0}, {4.8, 0}}, {{1.2, 10}, {4.8, 10}}};
    case 'K': return {{{0, 0}, {0, 10}}, {{6, 0}, {0, 6.2}}, {{2, 4.2}, {6, 10}}};
    case 'L': return {{{0, 0}, {0, 10}, {6, 10}}};
    case 'N': return {{{0, 10}, {0, 0}, {6, 10}, {6, 0}}};
    case 'O': return {Arc(3, 5, 3, 5, 0, 360)};
    case 'P': return {Join({{0, 10}, {0, 0}, {3.3, 0}}, Join(Arc(3.3, 2.7, 2.7, 2.7, 90, -90), {{0, 5.4}}))};
    case 'S':
      return {Join(Arc(3, 2.6, 2.9, 2.6, 30, 270), Arc(3, 7.4, 3, 2.6, 90, -150))};
    default: throw std::invalid_argument(std::string("no glyph for '") + c + "'");
  }
}

}  // namespace

bool CanPrint(char c) {
  try {
    Glyph(c);
    return true;
  } catch (const std::invalid_argument&) {
    return false;
  }
}

void DrawText(Canvas& canvas, const std::string& text, const TextPlacement& at, Colour colour) {
  const Vec2 u = at.reading;
  const Vec2 v{-u.y, u.x};  // "down" for the text
  const double length = at.advance * double(text.size() - 1) + at.glyph_width;
  // Top-left corner of the first glyph box.
  const Vec2 origin = at.centre - u * (length / 2) - v * (at.glyph_height / 2);
  std::vector<std::pair<Vec2, Vec2>> segments;
  for (size_t i = 0; i < text.size(); ++i) {
    for (const Stroke& s : Glyph(text[i])) {
      std::vector<Vec2> page;
      for (Vec2 g : s) {
        page.push_back(origin + u * (at.advance * double(i) + g.x / kGlyphWidth * at.glyph_width) +
                       v * (g.y / kGlyphHeight * at.glyph_height));
      }
      for (size_t k = 1; k < page.size(); ++k) segments.push_back({page[k - 1], page[k]});
    }
  }
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (auto& [a, b] : segments) {
    x0 = std::min({x0, a.x, b.x});
    y0 = std::min({y0, a.y, b.y});
    x1 = std::max({x1, a.x, b.x});
    y1 = std::max({y1, a.y, b.y});
  }
  const double half = at.stroke / 2;
  const int m = int(std::ceil(half)) + 1;
  canvas.Fill(
      [&segments, half](Vec2 p) {
        double d = 1e9;
        for (auto& [a, b] : segments) d = std::min(d, SegmentDistance(p, a, b));
        return d - half;
      },
      [colour](Vec2, double) { return colour; }, int(std::floor(x0)) - m, int(std::floor(y0)) - m,
      int(std::ceil(x1)) + m, int(std::ceil(y1)) + m);
}

}  // namespace pic
