// An RGBA picture of 8-bit premultiplied channels, and the few drawing
// operations the gauge preview needs: affine image drawing with filtering,
// anti-aliased discs, lines, rectangles and text.
//
//   draw::Canvas canvas(315, 315, draw::Colour::Rgb(40, 42, 44));
//   canvas.DrawImage(needle, draw::Affine::Pivot(pivot, 30.0, place));
//   canvas.StrokeLine({10, 10}, {100, 40}, 2.0, draw::Colour::Rgb(255, 255, 255));
//
// Coordinates are continuous: pixel (i, j) covers [i, i + 1) x [j, j + 1),
// so its centre is (i + 0.5, j + 0.5); x to the right, y downward. Every
// operation composes "over" what is already there, visiting only the pixels
// that what it draws can reach. Image drawing is integer arithmetic: nothing
// is random and nothing depends on the machine, the same calls give the same
// pixels. A canvas keeps its buffer when it is redrawn at the same size, so
// a frame drawn again and again allocates nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace draw {

// A premultiplied colour: r, g, b already multiplied by a, all 0 to 1.
struct Colour {
  float r = 0, g = 0, b = 0, a = 0;

  static Colour Rgb(int red, int green, int blue, float alpha = 1.0f) {
    return {red / 255.0f * alpha, green / 255.0f * alpha, blue / 255.0f * alpha, alpha};
  }
  Colour Scaled(float k) const { return {r * k, g * k, b * k, a * k}; }
};

struct Point {
  double x = 0, y = 0;
};

// A rectangle of whole pixels, [left, right) x [top, bottom).
struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return right <= left || bottom <= top; }
};

// x' = a x + b y + c, y' = d x + e y + f.
struct Affine {
  double a = 1, b = 0, c = 0, d = 0, e = 1, f = 0;

  Point Apply(Point p) const { return {a * p.x + b * p.y + c, d * p.x + e * p.y + f}; }
  Affine Inverse() const;
  // this after first.
  Affine Then(const Affine& next) const;

  static Affine Translation(double x, double y) { return {1, 0, x, 0, 1, y}; }
  static Affine Scale(double k) { return {k, 0, 0, 0, k, 0}; }
  // Turns by `degrees` clockwise on screen (y downward) about the origin.
  static Affine Rotation(double degrees);
  // Puts point `from` of the source on `to`, turned by `degrees` clockwise.
  static Affine Pivot(Point from, double degrees, Point to);
};

// One pixel as it lies in memory: red, green, blue, alpha bytes (red the low
// byte of the word), the colours premultiplied by alpha (where alpha is 255
// they are the plain colour).
using Pixel = uint32_t;

class Canvas {
 public:
  Canvas() = default;
  Canvas(int width, int height, Colour fill = {});

  int width() const { return width_; }
  int height() const { return height_; }
  // The rows of 8-bit premultiplied RGBA, top row first, `stride()` bytes
  // from one row's start to the next.
  const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(pixels_.data()); }
  uint8_t* data() { return reinterpret_cast<uint8_t*>(pixels_.data()); }
  int stride() const { return width_ * 4; }
  const Pixel* Row(int y) const { return pixels_.data() + size_t(y) * width_; }
  Pixel* Row(int y) { return pixels_.data() + size_t(y) * width_; }

  // The pixel as premultiplied 0 to 1 channels.
  Colour At(int x, int y) const;
  void Set(int x, int y, Colour colour);
  // Row y as 8-bit straight (not premultiplied) red, green, blue, alpha.
  void StraightRow(int y, uint8_t* out) const;
  // Whether every pixel's alpha is 255.
  bool Opaque() const;

  // Makes this canvas width x height (keeping its buffer where it is big
  // enough) filled with `fill`; or the same size and pixels as `other`.
  void Reset(int width, int height, Colour fill = {});
  void CopyFrom(const Canvas& other);
  void Fill(Colour colour);
  void Blend(int x, int y, Colour colour);

  // Draws `image` with every source point p landing on place.Apply(p),
  // bilinear filtered, with several samples per pixel where the image is
  // shrunk. `window`, when given, is a coverage image in the source's own
  // frame (placed by `window_place`) that the drawn pixels are multiplied by.
  // `content`, when given, is the part of the image outside which it is
  // transparent (see ContentBox): only what it can reach is visited.
  void DrawImage(const Canvas& image, const Affine& place, const Box* content = nullptr);
  void DrawImageThrough(const Canvas& image, const Affine& place, const Canvas& window,
                        const Affine& window_place, const Box* content = nullptr);
  // Copies `image` scaled by `k` (k == 1: an exact copy) to (0, 0).
  void DrawScaled(const Canvas& image, double k, const Box* content = nullptr);
  // The smallest box holding every pixel that is not fully transparent.
  Box ContentBox() const;
  // Columns [from, to) of one row.
  struct Run {
    int from = 0, to = 0;
  };
  // `other` placed with its top-left corner at (x, y), unscaled. `opaque`,
  // when given, is other's OpaqueRuns(): those pixels are copied, not composed.
  void DrawAt(const Canvas& other, int x, int y, const Box* content = nullptr,
              const std::vector<Run>* opaque = nullptr);
  // The longest run of fully opaque pixels in each row (empty where none),
  // into `runs` (its storage reused).
  void OpaqueRuns(std::vector<Run>* runs) const;

  void FillDisc(Point centre, double radius, Colour colour);
  void FillRing(Point centre, double inner, double outer, Colour colour);
  void StrokeLine(Point from, Point to, double width, Colour colour);
  void FillRect(double left, double top, double right, double bottom, Colour colour);
  void StrokeRect(double left, double top, double right, double bottom, double width,
                  Colour colour);
  // Text in a plain stroke font, `height` pixels for a capital letter, its
  // box centred on `centre`.
  void Text(const std::string& text, Point centre, double height, Colour colour);
  static double TextWidth(const std::string& text, double height);

  // Bilinear sample at a continuous point; transparent outside.
  Colour Sample(double x, double y) const;

 private:
  Pixel Texel(int x, int y) const;
  // Bilinear sample at texel-space fixed-point (16 fraction bits) u, v:
  // texel (i, j)'s centre is at (i << 16, j << 16).
  Pixel SampleFixed(int32_t u, int32_t v) const;

  int width_ = 0;
  int height_ = 0;
  std::vector<Pixel> pixels_;
};

}  // namespace draw
