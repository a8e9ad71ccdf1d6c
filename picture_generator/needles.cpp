// The needles and hands. Each lies along +x with its middle on row 12; its
// pixels that are covered less than half stay transparent, and its outermost
// pixels are shaded grey so that the edge looks smooth on any panel.
#include "faces/canvas.h"
#include "faces/palettes.h"
#include "pictures.h"

namespace pic {
namespace {

constexpr double kMid = 12;

// White, darkening to grey over the outer pixel and a half.
Colour WhiteWithGreyEdge(Vec2, double depth) { return Grey(110 + 145 * Clamp01(depth / 1.5)); }

// A pointer: a bar `half` high on each side of the middle row from x0,
// tapering over its last 3 pixels to a point at the centre of column `tip`.
std::vector<Vec2> Pointer(double x0, double tip, double half) {
  return {{x0, kMid - half}, {tip - 2.5, kMid - half}, {tip + 0.6, kMid},
          {tip - 2.5, kMid + half}, {x0, kMid + half}};
}

Picture Reduce(const Canvas& c, const Palette& palette) {
  return c.Reduce(palette, VisibleEntries(palette, 1, 127), 0);
}

// An altimeter hand: a body of 11 rows from body_x0 to body_x1 carrying the
// luminous stripe between grey edges, then a pointer of 5 rows to tip_x.
Picture DrawHand(int width, int body_x0, int body_x1, int tip_x) {
  Canvas c(width, 25);
  const Colour cream = ToColour(HandPalette()[kCommonOlivePale]);
  auto edge = [](double depth) { return Grey(112 + 56 * Clamp01(depth / 1.5)); };
  c.Fill([=](Vec2 p) { return BoxDistance(p, body_x0 - 0.5, 6.5, body_x1 + 0.5, 17.5, 2); },
         [=](Vec2, double depth) { return depth < 2 ? edge(depth) : cream; });
  const std::vector<Vec2> pointer = Pointer(body_x1, tip_x, 2.5);  // rows 10..14
  c.Fill([=](Vec2 p) { return PolygonDistance(p, pointer); },
         [=](Vec2, double depth) { return depth < 1 ? edge(depth) : cream; });
  return Reduce(c, HandPalette());
}

}  // namespace

Picture DrawVarioNeedle() {
  Canvas c(141, 25);
  const std::vector<Vec2> thin = Pointer(97, 131, 3.5);  // rows 9..15
  c.Fill(
      [&](Vec2 p) {
        const double bar = CapsuleDistance(p, {67, kMid}, {97, kMid}, 4.5);  // x 63..101
        return std::min(bar, PolygonDistance(p, thin));
      },
      WhiteWithGreyEdge);
  return Reduce(c, CommonPalette());
}

Picture DrawShortHand() { return DrawHand(94, 36, 66, 93); }
Picture DrawLongHand() { return DrawHand(132, 35, 104, 131); }

Picture DrawAirspeedNeedle() {
  Canvas c(132, 25);
  const Vec2 pivot{12, 12};
  // Dark grey hub, a little lighter towards the upper left, with a cap.
  c.Fill([&](Vec2 p) { return CircleDistance(p, pivot, 12.5); },
         [&](Vec2 p, double depth) {
           const double lit = Clamp01(0.5 - ((p.x - pivot.x) + (p.y - pivot.y)) / 36);
           return Grey(depth < 1.5 ? 40 + 20 * depth : 56 + 24 * lit);
         });
  const std::vector<Vec2> pointer = Pointer(105, 131, 1.5);  // rows 11..13
  c.Fill(
      [&](Vec2 p) {
        const double body = BoxDistance(p, 23.5, 6.5, 105.5, 17.5, 1.5);  // rows 7..17
        return std::min(body, PolygonDistance(p, pointer));
      },
      WhiteWithGreyEdge);
  c.Fill([&](Vec2 p) { return CircleDistance(p, pivot, 3.5); },
         [](Vec2, double depth) { return Grey(70 + 40 * Clamp01(depth / 2)); });
  return Reduce(c, CommonPalette());
}

}  // namespace pic
