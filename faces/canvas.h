// A drawing surface of colour and coverage, and its reduction to a
// palettised Picture.
#pragma once

#include <functional>
#include <vector>

#include "faces/picture.h"
#include "faces/geometry.h"

namespace pic {

struct Colour {
  double r = 0, g = 0, b = 0;
};
inline Colour Mix(Colour a, Colour b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
inline Colour Grey(double v) { return {v, v, v}; }
inline Colour ToColour(Rgb c) { return {double(c.r), double(c.g), double(c.b)}; }

// The signed distance of a shape at a point.
using Shape = std::function<double(Vec2)>;
// The paint of a shape at a point, given how deep inside the shape the point
// lies (its negated distance: 0 on the edge, growing inward).
using Paint = std::function<Colour(Vec2 p, double depth)>;

class Canvas {
 public:
  Canvas(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }

  // Lays the shape over what is drawn, each pixel covered by 0.5 - distance
  // (clamped), within the pixel box x0..x1, y0..y1 (clipped to the canvas).
  void Fill(const Shape& shape, const Paint& paint, int x0, int y0, int x1, int y1);
  void Fill(const Shape& shape, const Paint& paint);
  void Fill(const Shape& shape, Colour colour);

  // Colour (unmixed from coverage) and coverage of a pixel.
  Colour ColourAt(int x, int y) const;
  double CoverageAt(int x, int y) const { return cover_[Index(x, y)]; }

  // Each pixel covered by at least half becomes the nearest colour among
  // `visible` entries of the palette; every other pixel becomes `clear`.
  Picture Reduce(const std::array<Rgb, 256>& palette, const std::vector<int>& visible,
                 uint8_t clear) const;

 private:
  size_t Index(int x, int y) const { return size_t(y) * width_ + x; }
  int width_, height_;
  std::vector<Colour> premultiplied_;
  std::vector<double> cover_;
};

}  // namespace pic
