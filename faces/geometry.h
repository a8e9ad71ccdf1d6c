// Plane geometry for drawing: points in pixel units (the centre of pixel
// (x, y) is the point (x, y)) and signed distances to shapes, negative
// inside. A shape's edge is drawn smooth by covering each pixel by
// 0.5 - distance, clamped to 0..1.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace pic {

constexpr double kPi = 3.14159265358979323846;

struct Vec2 {
  double x = 0, y = 0;
};
inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, double k) { return {a.x * k, a.y * k}; }
inline double Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline double Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
inline double Length(Vec2 a) { return std::sqrt(Dot(a, a)); }

// The unit vector pointing at `degrees` clockwise from straight up, as a
// dial reads its angles (y grows downward).
inline Vec2 DialDirection(double degrees) {
  const double a = degrees * kPi / 180.0;
  return {std::sin(a), -std::cos(a)};
}

inline double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// Distance from p to the segment a-b.
inline double SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const double len2 = Dot(ab, ab);
  const double t = len2 > 0 ? std::clamp(Dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
  return Length(p - (a + ab * t));
}

inline double CircleDistance(Vec2 p, Vec2 centre, double radius) {
  return Length(p - centre) - radius;
}

// A stroke of half width `half_width` along a-b with round caps.
inline double CapsuleDistance(Vec2 p, Vec2 a, Vec2 b, double half_width) {
  return SegmentDistance(p, a, b) - half_width;
}

// Axis-aligned box from (x0, y0) to (x1, y1), corners rounded by `radius`.
inline double BoxDistance(Vec2 p, double x0, double y0, double x1, double y1,
                          double radius = 0) {
  const Vec2 c{(x0 + x1) / 2, (y0 + y1) / 2};
  const Vec2 half{(x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius};
  const Vec2 q{std::fabs(p.x - c.x) - half.x, std::fabs(p.y - c.y) - half.y};
  const Vec2 outside{std::max(q.x, 0.0), std::max(q.y, 0.0)};
  return Length(outside) + std::min(std::max(q.x, q.y), 0.0) - radius;
}

// A simple polygon (either winding).
inline double PolygonDistance(Vec2 p, const std::vector<Vec2>& v) {
  double d = Dot(p - v[0], p - v[0]);
  bool inside = false;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
    const Vec2 e = v[j] - v[i];
    const Vec2 w = p - v[i];
    const Vec2 b = w - e * std::clamp(Dot(w, e) / Dot(e, e), 0.0, 1.0);
    d = std::min(d, Dot(b, b));
    const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) inside = !inside;
  }
  return inside ? -std::sqrt(d) : std::sqrt(d);
}

}  // namespace pic
