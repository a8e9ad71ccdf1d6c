#include "faces/canvas.h"

#include <algorithm>

namespace pic {

Canvas::Canvas(int width, int height)
    : width_(width), height_(height),
      premultiplied_(size_t(width) * height), cover_(size_t(width) * height, 0.0) {}

void Canvas::Fill(const Shape& shape, const Paint& paint, int x0, int y0, int x1, int y1) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, width_ - 1);
  y1 = std::min(y1, height_ - 1);
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const Vec2 p{double(x), double(y)};
      const double d = shape(p);
      const double k = Clamp01(0.5 - d);
      if (k <= 0) continue;
      const Colour c = paint(p, -d);
      Colour& pm = premultiplied_[Index(x, y)];
      double& cov = cover_[Index(x, y)];
      pm = {pm.r * (1 - k) + c.r * k, pm.g * (1 - k) + c.g * k, pm.b * (1 - k) + c.b * k};
      cov = cov * (1 - k) + k;
    }
  }
}

void Canvas::Fill(const Shape& shape, const Paint& paint) {
  Fill(shape, paint, 0, 0, width_ - 1, height_ - 1);
}

void Canvas::Fill(const Shape& shape, Colour colour) {
  Fill(shape, [colour](Vec2, double) { return colour; });
}

Colour Canvas::ColourAt(int x, int y) const {
  const double cov = cover_[Index(x, y)];
  const Colour& pm = premultiplied_[Index(x, y)];
  if (cov <= 0) return {};
  return {pm.r / cov, pm.g / cov, pm.b / cov};
}

Picture Canvas::Reduce(const std::array<Rgb, 256>& palette, const std::vector<int>& visible,
                       uint8_t clear) const {
  Picture picture(width_, height_);
  picture.palette = palette;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      if (cover_[Index(x, y)] < 0.5) {
        picture.at(x, y) = clear;
        continue;
      }
      const Colour c = ColourAt(x, y);
      int best = visible.front();
      double best_d = 1e300;
      for (int i : visible) {
        const Colour e = ToColour(palette[size_t(i)]);
        const double d = (c.r - e.r) * (c.r - e.r) * 0.30 + (c.g - e.g) * (c.g - e.g) * 0.59 +
                         (c.b - e.b) * (c.b - e.b) * 0.11;
        if (d < best_d) best_d = d, best = i;
      }
      picture.at(x, y) = uint8_t(best);
    }
  }
  return picture;
}

}  // namespace pic
