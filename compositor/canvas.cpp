#include "compositor/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <emmintrin.h>

#include <stb_easy_font.h>

namespace draw {

namespace {

constexpr double kPi = 3.14159265358979323846;

float Clamp01(double v) { return float(v < 0 ? 0 : v > 1 ? 1 : v); }

// How much of the pixel column [i, i + 1) lies in [from, to].
double Overlap(double from, double to, int i) {
  return std::max(0.0, std::min(to, i + 1.0) - std::max(from, double(i)));
}

// Two channels of a pixel at once: red and blue (or green and alpha, the
// pixel shifted down by 8) sit in bits 0-7 and 16-23, with room above each
// for a product of two bytes.
constexpr uint32_t kLanes = 0x00FF00FF;

uint32_t Byte(float v) { return uint32_t(v * 255.0f + 0.5f); }

Pixel Pack(Colour c) {
  // Premultiplied: no colour above its alpha.
  const float a = Clamp01(c.a);
  auto channel = [a](float v) { return Byte(std::min(a, Clamp01(v))); };
  return channel(c.r) | channel(c.g) << 8 | channel(c.b) << 16 | Byte(a) << 24;
}

// p times k / 255, rounded, every channel.
Pixel ScaleBy(Pixel p, uint32_t k) {
  uint32_t rb = (p & kLanes) * k + 0x00800080;
  uint32_t ag = (p >> 8 & kLanes) * k + 0x00800080;
  rb = (rb + (rb >> 8 & kLanes)) >> 8 & kLanes;
  ag = (ag + (ag >> 8 & kLanes)) >> 8 & kLanes;
  return rb | ag << 8;
}

// `s` composed over `d`: s + d (1 - alpha of s). Colours being no higher
// than their alpha, no channel carries into the next.
// Inlined in the drawing loops, which call it for every pixel.
[[gnu::always_inline]] inline void Over(Pixel& d, Pixel s) {
  const uint32_t a = s >> 24;
  if (a == 255) {
    d = s;
  } else if (s != 0) {
    d = s + ScaleBy(d, 255 - a);
  }
}

// The floor of v, for values well within int's range, without a library
// call (std::floor is one in this build, and it runs for every row drawn).
int FloorInt(double v) {
  const int i = int(v);
  return i - (i > v);
}

int32_t Fixed(double v) { return FloorInt(v * 65536.0 + 0.5); }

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
    : width_(width), height_(height), pixels_(size_t(width) * height, Pack(fill)) {}

Colour Canvas::At(int x, int y) const {
  const Pixel p = Row(y)[x];
  constexpr float k = 1.0f / 255.0f;
  return {(p & 0xFF) * k, (p >> 8 & 0xFF) * k, (p >> 16 & 0xFF) * k, (p >> 24) * k};
}

void Canvas::Set(int x, int y, Colour colour) { Row(y)[x] = Pack(colour); }

void Canvas::StraightRow(int y, uint8_t* out) const {
  const Pixel* row = Row(y);
  for (int x = 0; x < width_; ++x, out += 4) {
    const Pixel p = row[x];
    const uint32_t a = p >> 24;
    if (a == 255) {
      std::memcpy(out, &p, 4);
      continue;
    }
    for (int i = 0; i < 3; ++i) {
      const uint32_t v = p >> (8 * i) & 0xFF;
      out[i] = uint8_t(a ? std::min<uint32_t>(255, (v * 255 + a / 2) / a) : 0);
    }
    out[3] = uint8_t(a);
  }
}

bool Canvas::Opaque() const {
  return std::all_of(pixels_.begin(), pixels_.end(), [](Pixel p) { return p >> 24 == 255; });
}

void Canvas::Reset(int width, int height, Colour fill) {
  width_ = width;
  height_ = height;
  pixels_.assign(size_t(width) * height, Pack(fill));
}

void Canvas::CopyFrom(const Canvas& other) {
  width_ = other.width_;
  height_ = other.height_;
  pixels_.resize(other.pixels_.size());
  std::memcpy(pixels_.data(), other.pixels_.data(), pixels_.size() * sizeof(Pixel));
}

void Canvas::Fill(Colour colour) { std::fill(pixels_.begin(), pixels_.end(), Pack(colour)); }

void Canvas::Blend(int x, int y, Colour s) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || s.a <= 0) return;
  Over(Row(y)[x], Pack(s));
}

Colour Canvas::Sample(double x, double y) const {
  // Pixel centres sit at half-integers.
  const double u = x - 0.5, v = y - 0.5;
  if (!(u > -1.0 && v > -1.0 && u < width_ && v < height_)) return {};
  // Truncation is the floor here, u and v being above -1.
  const int x0 = int(u + 1.0) - 1, y0 = int(v + 1.0) - 1;
  const float wx = float(u - x0), wy = float(v - y0);
  Colour out;
  auto add = [&](int px, int py, float w) {
    if (px < 0 || py < 0 || px >= width_ || py >= height_) return;
    const Colour c = At(px, py);
    out.r += c.r * w;
    out.g += c.g * w;
    out.b += c.b * w;
    out.a += c.a * w;
  };
  add(x0, y0, (1 - wx) * (1 - wy));
  add(x0 + 1, y0, wx * (1 - wy));
  add(x0, y0 + 1, (1 - wx) * wy);
  add(x0 + 1, y0 + 1, wx * wy);
  return out;
}

Pixel Canvas::Texel(int x, int y) const {
  return unsigned(x) < unsigned(width_) && unsigned(y) < unsigned(height_)
             ? pixels_[size_t(y) * width_ + x]
             : 0;
}

[[gnu::always_inline]] inline Pixel Canvas::SampleFixed(int32_t u, int32_t v) const {
  const int x = u >> 16, y = v >> 16;  // the floor, also below 0
  const Pixel *top, *bottom;
  Pixel edge[4];
  if (unsigned(x) < unsigned(width_ - 1) && unsigned(y) < unsigned(height_ - 1)) {
    top = &pixels_[size_t(y) * width_ + x];
    bottom = top + width_;
  } else {
    // At the edge: what lies outside is transparent.
    edge[0] = Texel(x, y), edge[1] = Texel(x + 1, y);
    edge[2] = Texel(x, y + 1), edge[3] = Texel(x + 1, y + 1);
    top = edge;
    bottom = edge + 2;
  }
  // Inside a plain area (or outside the content) there is nothing to mix.
  if (top[0] == top[1] && top[0] == bottom[0] && top[0] == bottom[1]) return top[0];
  // The four weights in 256ths, summing to 256, and the four texels' channels
  // as 16-bit lanes: left and right texel side by side in one register.
  const uint32_t fx = uint32_t(u) >> 8 & 0xFF, fy = uint32_t(v) >> 8 & 0xFF;
  const uint32_t w11 = fx * fy >> 8, w10 = fx - w11, w01 = fy - w11, w00 = 256 - fx - fy + w11;
  auto spread = [](uint32_t left, uint32_t right) {
    const __m128i pair = _mm_shufflelo_epi16(_mm_cvtsi32_si128(int(left | right << 16)),
                                             _MM_SHUFFLE(1, 1, 0, 0));
    return _mm_unpacklo_epi32(pair, pair);
  };
  const __m128i zero = _mm_setzero_si128();
  const __m128i upper = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top)), zero);
  const __m128i lower =
      _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom)), zero);
  // Each lane's sum is at most 255 x 256: no lane overflows.
  __m128i sum = _mm_add_epi16(_mm_mullo_epi16(upper, spread(w00, w10)),
                              _mm_mullo_epi16(lower, spread(w01, w11)));
  sum = _mm_srli_epi16(_mm_add_epi16(sum, _mm_srli_si128(sum, 8)), 8);
  return Pixel(_mm_cvtsi128_si32(_mm_packus_epi16(sum, zero)));
}

void Canvas::DrawImage(const Canvas& image, const Affine& place, const Box* content) {
  DrawImageThrough(image, place, Canvas(), Affine(), content);
}

Box Canvas::ContentBox() const {
  Box box{width_, height_, 0, 0};
  for (int y = 0; y < height_; ++y) {
    const Pixel* row = Row(y);
    for (int x = 0; x < width_; ++x)
      if (row[x] >> 24) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x + 1);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y + 1);
      }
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
  if (x0 >= x1 || y0 >= y1) return;
  // Source pixels per drawn pixel: where the image shrinks, take n x n
  // samples per pixel so that no source pixel is skipped.
  const double step = std::sqrt(std::fabs(inverse.a * inverse.e - inverse.b * inverse.d));
  const int n = std::clamp(int(std::ceil(step - 1e-9)), 1, 4);
  if (n == 1) {
    // One sample a pixel, at its centre, stepping through the source in
    // fixed point, along each row only where it meets the content (the
    // sample at u, v reads the content when left - 1 < u < right and
    // top - 1 < v < bottom, texel centres at whole numbers).
    const int32_t du = Fixed(inverse.a), dv = Fixed(inverse.d);
    const int32_t dwu = Fixed(window_inverse.a), dwv = Fixed(window_inverse.d);
    for (int y = y0; y < y1; ++y) {
      const Point p = inverse.Apply({x0 + 0.5, y + 0.5});
      const double u = p.x - 0.5, v = p.y - 0.5;
      double from = 0, to = x1 - x0;  // columns after x0
      auto meet = [&](double start, double slope, double low, double high) {
        if (slope == 0) {
          if (!(start > low && start < high)) to = -1;
          return;
        }
        double a = (low - start) / slope, b = (high - start) / slope;
        if (a > b) std::swap(a, b);
        from = std::max(from, a);
        to = std::min(to, b);
      };
      meet(u, inverse.a, source.left - 1.0, source.right);
      meet(v, inverse.d, source.top - 1.0, source.bottom);
      if (!(to >= from)) continue;
      // A column more either side: the fixed-point steps round.
      const int first = x0 + std::max(0, FloorInt(from) - 1);
      const int last = std::min(x1, x0 + FloorInt(to) + 3);
      int32_t fu = Fixed(u + inverse.a * (first - x0)), fv = Fixed(v + inverse.d * (first - x0));
      int32_t wu = 0, wv = 0;
      if (windowed) {
        const Point w = window_inverse.Apply({first + 0.5, y + 0.5});
        wu = Fixed(w.x - 0.5), wv = Fixed(w.y - 0.5);
      }
      Pixel* row = Row(y);
      if (!windowed) {
        for (int x = first; x < last; ++x, fu += du, fv += dv) Over(row[x], image.SampleFixed(fu, fv));
        continue;
      }
      for (int x = first; x < last; ++x, fu += du, fv += dv, wu += dwu, wv += dwv) {
        const Pixel s = image.SampleFixed(fu, fv);
        if (s != 0) Over(row[x], ScaleBy(s, window.SampleFixed(wu, wv) >> 24));
      }
    }
    return;
  }
  const uint32_t samples = uint32_t(n * n);
  for (int y = y0; y < y1; ++y) {
    Pixel* row = Row(y);
    for (int x = x0; x < x1; ++x) {
      uint32_t sum[4] = {0, 0, 0, 0};
      for (int sy = 0; sy < n; ++sy) {
        for (int sx = 0; sx < n; ++sx) {
          const Point q{x + (sx + 0.5) / n, y + (sy + 0.5) / n};
          const Point p = inverse.Apply(q);
          Pixel c = image.SampleFixed(Fixed(p.x - 0.5), Fixed(p.y - 0.5));
          if (windowed && c != 0) {
            const Point w = window_inverse.Apply(q);
            c = ScaleBy(c, window.SampleFixed(Fixed(w.x - 0.5), Fixed(w.y - 0.5)) >> 24);
          }
          for (int i = 0; i < 4; ++i) sum[i] += c >> (8 * i) & 0xFF;
        }
      }
      if (sum[3] == 0) continue;
      Pixel mean = 0;
      for (int i = 0; i < 4; ++i) mean |= (sum[i] + samples / 2) / samples << (8 * i);
      Over(row[x], mean);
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

void Canvas::DrawAt(const Canvas& other, int x, int y, const Box* content,
                    const std::vector<Run>* opaque) {
  Box box = content ? *content : Box{0, 0, other.width(), other.height()};
  box.left = std::max(box.left, -x);
  box.top = std::max(box.top, -y);
  box.right = std::min(box.right, width_ - x);
  box.bottom = std::min(box.bottom, height_ - y);
  for (int j = box.top; j < box.bottom; ++j) {
    const Pixel* from = other.Row(j);
    Pixel* to = Row(y + j) + x;
    // The row's opaque run, cut to the box, is copied; the rest composed.
    int copy_from = box.right, copy_to = box.right;
    if (opaque) {
      copy_from = std::clamp((*opaque)[j].from, box.left, box.right);
      copy_to = std::clamp((*opaque)[j].to, copy_from, box.right);
    }
    for (int i = box.left; i < copy_from; ++i) Over(to[i], from[i]);
    std::memcpy(to + copy_from, from + copy_from, size_t(copy_to - copy_from) * sizeof(Pixel));
    for (int i = copy_to; i < box.right; ++i) Over(to[i], from[i]);
  }
}

void Canvas::OpaqueRuns(std::vector<Run>* runs) const {
  runs->assign(size_t(height_), Run{});
  for (int y = 0; y < height_; ++y) {
    const Pixel* row = Row(y);
    Run& longest = (*runs)[y];
    for (int x = 0; x < width_;) {
      if (row[x] >> 24 != 255) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < width_ && row[x] >> 24 == 255) ++x;
      if (x - start > longest.to - longest.from) longest = {start, x};
    }
  }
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
