#include "standin_host/draw/canvas.h"

#include <algorithm>
#include <cmath>

#include <stb_easy_font.h>

namespace draw {

namespace {

constexpr double kPi = 3.14159265358979323846;

float Clamp01(double v) { return float(v < 0 ? 0 : v > 1 ? 1 : v); }

// How much of the pixel column [i, i + 1) lies in [from, to].
double Overlap(double from, double to, int i) {
  return std::max(0.0, std::min(to, i + 1.0) - std::max(from, double(i)));
}

}  // namespace

Affine Affine::Inverse() const {
  const double det = a * e - b * d;
  const double ia = e / det, ib = -b / det, id = -d / det, ie = a / det;
  return {ia, ib, -(ia * c + ib * f), id, ie, -(id * c + ie * f)};
}

Affine Affine::Then(const Affine& n) const {
  return {n.a * a + n.b * d, n.a * b + n.b * e, n.a * c + n.b * f + n.c,
          n.d * a + n.e * d, n.d * b + n.e * e, n.d * c + n.e * f + n.f};
}

Affine Affine::Rotation(double degrees) {
  const double t = degrees * kPi / 180.0;
  const double cs = std::cos(t), sn = std::sin(t);
  return {cs, -sn, 0, sn, cs, 0};
}

Affine Affine::Pivot(Point from, double degrees, Point to) {
  return Translation(-from.x, -from.y).Then(Rotation(degrees)).Then(Translation(to.x, to.y));
}

Canvas::Canvas(int width, int height, Colour fill)
    : width_(width), height_(height), pixels_(size_t(width) * height, fill) {}

void Canvas::Rgba8(int x, int y, uint8_t out[4]) const {
  const Colour& c = At(x, y);
  const float a = c.a;
  auto channel = [&](float v) {
    return uint8_t(std::lround(a > 0 ? std::min(1.0f, v / a) * 255.0f : 0.0f));
  };
  out[0] = channel(c.r);
  out[1] = channel(c.g);
  out[2] = channel(c.b);
  out[3] = uint8_t(std::lround(Clamp01(a) * 255.0f));
}

std::vector<uint8_t> Canvas::Rgba8() const {
  std::vector<uint8_t> bytes(size_t(width_) * height_ * 4);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) Rgba8(x, y, &bytes[(size_t(y) * width_ + x) * 4]);
  return bytes;
}

void Canvas::Fill(Colour colour) { std::fill(pixels_.begin(), pixels_.end(), colour); }

void Canvas::Blend(int x, int y, Colour s) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || s.a <= 0) return;
  Colour& d = At(x, y);
  const float keep = 1.0f - s.a;
  d = {s.r + d.r * keep, s.g + d.g * keep, s.b + d.b * keep, s.a + d.a * keep};
}

Colour Canvas::Sample(double x, double y) const {
  // Pixel centres sit at half-integers.
  const double u = x - 0.5, v = y - 0.5;
  if (!(u > -1.0 && v > -1.0 && u < width_ && v < height_)) return {};
  // Truncation is the floor here, u and v being above -1.
  const int x0 = int(u + 1.0) - 1, y0 = int(v + 1.0) - 1;
  const float wx = float(u - x0), wy = float(v - y0);
  const float w00 = (1 - wx) * (1 - wy), w10 = wx * (1 - wy), w01 = (1 - wx) * wy, w11 = wx * wy;
  if (x0 >= 0 && y0 >= 0 && x0 + 1 < width_ && y0 + 1 < height_) {
    const Colour* p = &pixels_[size_t(y0) * width_ + x0];
    const Colour &a = p[0], &b = p[1], &c = p[width_], &d = p[width_ + 1];
    return {a.r * w00 + b.r * w10 + c.r * w01 + d.r * w11,
            a.g * w00 + b.g * w10 + c.g * w01 + d.g * w11,
            a.b * w00 + b.b * w10 + c.b * w01 + d.b * w11,
            a.a * w00 + b.a * w10 + c.a * w01 + d.a * w11};
  }
  // At the edge: what lies outside is transparent.
  Colour out;
  auto add = [&](int px, int py, float w) {
    if (px < 0 || py < 0 || px >= width_ || py >= height_) return;
    const Colour& c = At(px, py);
    out.r += c.r * w;
    out.g += c.g * w;
    out.b += c.b * w;
    out.a += c.a * w;
  };
  add(x0, y0, w00);
  add(x0 + 1, y0, w10);
  add(x0, y0 + 1, w01);
  add(x0 + 1, y0 + 1, w11);
  return out;
}

void Canvas::DrawImage(const Canvas& image, const Affine& place, const Box* content) {
  DrawImageThrough(image, place, Canvas(), Affine(), content);
}

Box Canvas::ContentBox() const {
  Box box{width_, height_, 0, 0};
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      if (At(x, y).a > 0) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x + 1);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y + 1);
      }
  return box.empty() ? Box{} : box;
}

void Canvas::DrawImageThrough(const Canvas& image, const Affine& place, const Canvas& window,
                              const Affine& window_place, const Box* content) {
  const Box source = content ? *content : Box{0, 0, image.width(), image.height()};
  if (source.empty()) return;
  const Affine inverse = place.Inverse();
  const bool windowed = window.width() > 0;
  const Affine window_inverse = windowed ? window_place.Inverse() : Affine();
  // The area the image's content can reach, one pixel wider for the filter.
  double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
  for (Point corner : {Point{source.left - 1.0, source.top - 1.0},
                       Point{source.right + 1.0, source.top - 1.0},
                       Point{source.left - 1.0, source.bottom + 1.0},
                       Point{source.right + 1.0, source.bottom + 1.0}}) {
    const Point p = place.Apply(corner);
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  if (windowed) {
    // Nothing shows outside the window.
    const Point a = window_place.Apply({0, 0});
    const Point b = window_place.Apply({double(window.width()), double(window.height())});
    left = std::max(left, std::min(a.x, b.x));
    right = std::min(right, std::max(a.x, b.x));
    top = std::max(top, std::min(a.y, b.y));
    bottom = std::min(bottom, std::max(a.y, b.y));
  }
  const int x0 = std::max(0, int(std::floor(left))), x1 = std::min(width_, int(std::ceil(right)));
  const int y0 = std::max(0, int(std::floor(top))), y1 = std::min(height_, int(std::ceil(bottom)));
  // Source pixels per drawn pixel: where the image shrinks, take n x n
  // samples per pixel so that no source pixel is skipped.
  const double step = std::sqrt(std::fabs(inverse.a * inverse.e - inverse.b * inverse.d));
  const int n = std::clamp(int(std::ceil(step - 1e-9)), 1, 4);
  const float weight = 1.0f / float(n * n);
  if (n == 1 && !windowed) {
    // One sample a pixel, at its centre: step through the source.
    for (int y = y0; y < y1; ++y) {
      Point p = inverse.Apply({x0 + 0.5, y + 0.5});
      Colour* row = &pixels_[size_t(y) * width_];
      for (int x = x0; x < x1; ++x, p.x += inverse.a, p.y += inverse.d) {
        const Colour s = image.Sample(p.x, p.y);
        if (s.a <= 0) continue;
        Colour& d = row[x];
        const float keep = 1.0f - s.a;
        d = {s.r + d.r * keep, s.g + d.g * keep, s.b + d.b * keep, s.a + d.a * keep};
      }
    }
    return;
  }
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      Colour sum;
      for (int sy = 0; sy < n; ++sy) {
        for (int sx = 0; sx < n; ++sx) {
          const Point q{x + (sx + 0.5) / n, y + (sy + 0.5) / n};
          const Point p = inverse.Apply(q);
          Colour c = image.Sample(p.x, p.y);
          if (windowed && c.a > 0) {
            const Point w = window_inverse.Apply(q);
            c = c.Scaled(window.Sample(w.x, w.y).a);
          }
          sum.r += c.r;
          sum.g += c.g;
          sum.b += c.b;
          sum.a += c.a;
        }
      }
      if (sum.a > 0) Blend(x, y, sum.Scaled(weight));
    }
  }
}

void Canvas::DrawScaled(const Canvas& image, double k, const Box* content) {
  if (k == 1.0) {
    DrawAt(image, 0, 0, content);
    return;
  }
  DrawImage(image, Affine::Scale(k), content);
}

void Canvas::DrawAt(const Canvas& other, int x, int y, const Box* content) {
  const Box box = content ? *content : Box{0, 0, other.width(), other.height()};
  for (int j = box.top; j < box.bottom; ++j)
    for (int i = box.left; i < box.right; ++i) Blend(x + i, y + j, other.At(i, j));
}

void Canvas::FillDisc(Point centre, double radius, Colour colour) {
  FillRing(centre, -1.0, radius, colour);
}

void Canvas::FillRing(Point centre, double inner, double outer, Colour colour) {
  const int x0 = std::max(0, int(std::floor(centre.x - outer - 1)));
  const int x1 = std::min(width_, int(std::ceil(centre.x + outer + 1)));
  const int y0 = std::max(0, int(std::floor(centre.y - outer - 1)));
  const int y1 = std::min(height_, int(std::ceil(centre.y + outer + 1)));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const double r = std::hypot(x + 0.5 - centre.x, y + 0.5 - centre.y);
      const float cover = Clamp01(outer - r + 0.5) * (inner < 0 ? 1.0f : Clamp01(r - inner + 0.5));
      if (cover > 0) Blend(x, y, colour.Scaled(cover));
    }
  }
}

void Canvas::StrokeLine(Point from, Point to, double width, Colour colour) {
  const double half = width / 2;
  const int x0 = std::max(0, int(std::floor(std::min(from.x, to.x) - half - 1)));
  const int x1 = std::min(width_, int(std::ceil(std::max(from.x, to.x) + half + 1)));
  const int y0 = std::max(0, int(std::floor(std::min(from.y, to.y) - half - 1)));
  const int y1 = std::min(height_, int(std::ceil(std::max(from.y, to.y) + half + 1)));
  const double dx = to.x - from.x, dy = to.y - from.y;
  const double length2 = dx * dx + dy * dy;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const double px = x + 0.5 - from.x, py = y + 0.5 - from.y;
      const double t = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
      const double distance = std::hypot(px - t * dx, py - t * dy);
      const float cover = Clamp01(half - distance + 0.5);
      if (cover > 0) Blend(x, y, colour.Scaled(cover));
    }
  }
}

void Canvas::FillRect(double left, double top, double right, double bottom, Colour colour) {
  const int x0 = std::max(0, int(std::floor(left))), x1 = std::min(width_, int(std::ceil(right)));
  const int y0 = std::max(0, int(std::floor(top))), y1 = std::min(height_, int(std::ceil(bottom)));
  for (int y = y0; y < y1; ++y) {
    const double cy = Overlap(top, bottom, y);
    for (int x = x0; x < x1; ++x) {
      const float cover = float(cy * Overlap(left, right, x));
      if (cover > 0) Blend(x, y, colour.Scaled(cover));
    }
  }
}

void Canvas::StrokeRect(double left, double top, double right, double bottom, double width,
                        Colour colour) {
  FillRect(left, top, right, top + width, colour);
  FillRect(left, bottom - width, right, bottom, colour);
  FillRect(left, top + width, left + width, bottom - width, colour);
  FillRect(right - width, top + width, right, bottom - width, colour);
}

// stb_easy_font draws a capital letter 7 units high, from y 0 to 7.
namespace {
constexpr double kFontCapital = 7.0;
}

double Canvas::TextWidth(const std::string& text, double height) {
  std::string copy = text;
  // The reported width includes one unit of spacing after the last glyph.
  return (stb_easy_font_width(copy.data()) - 1) * height / kFontCapital;
}

void Canvas::Text(const std::string& text, Point centre, double height, Colour colour) {
  std::string copy = text;
  std::vector<char> buffer(copy.size() * 1200 + 64);  // stb asks for ~270 bytes a glyph, more for some
  const int quads = stb_easy_font_print(0, 0, copy.data(), nullptr, buffer.data(),
                                        int(buffer.size()));
  const double k = height / kFontCapital;
  const double left = centre.x - TextWidth(text, height) / 2;
  const double top = centre.y - height / 2;
  struct Vertex {
    float x, y, z;
    unsigned char colour[4];
  };
  const auto* vertices = reinterpret_cast<const Vertex*>(buffer.data());
  for (int q = 0; q < quads; ++q) {
    const Vertex* v = vertices + 4 * q;
    double qx0 = v[0].x, qx1 = v[0].x, qy0 = v[0].y, qy1 = v[0].y;
    for (int i = 1; i < 4; ++i) {
      qx0 = std::min<double>(qx0, v[i].x);
      qx1 = std::max<double>(qx1, v[i].x);
      qy0 = std::min<double>(qy0, v[i].y);
      qy1 = std::max<double>(qy1, v[i].y);
    }
    FillRect(left + qx0 * k, top + qy0 * k, left + qx1 * k, top + qy1 * k, colour);
  }
}

}  // namespace draw
