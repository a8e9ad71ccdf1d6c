// Draws a loaded gauge the way the simulator composes it, from the
// module's own element tree and bitmaps.
//
//   standin::Host host;  host.Load(path, &error);
//   host.SetScreenWidth(400);  host.Install(0);  host.Initialize();
//   draw::GaugeRenderer renderer(host);
//   const draw::Canvas& picture = renderer.Render({.printed_scale = true});
//
// One Render is one frame, drawn into a canvas the renderer keeps (valid
// until the next Render): it calls every value callback of the tree once
// (through Host::CallValue, which refreshes the element's variable from its
// token first) and draws, over the panel colour:
//   - each static image at its position, the background at the origin;
//   - each needle's bitmap turned about its pivot (the element's offset in
//     the bitmap placed on its position), to the direction its calibration
//     table gives for the callback's value, or without a table to the value
//     itself in degrees, 0 along +x and positive clockwise;
//   - each sprite turned about its centre by its rotation value (degrees,
//     counter-clockwise, the other way from a needle) and moved by its x and y values times their factors; where
//     the module carries a bitmap of the sprite's size at the sprite's id
//     + 3, the sprite shows only through that window: its (1,1,1) pixels
//     let the turned sprite through, its other visible pixels are the
//     window's rim, drawn over it;
//   - each slider's bitmap moved by its x and y values times their factors;
// children after their parent, colour (0,0,0) transparent everywhere, all
// of it scaled to the on-screen width of the host's image record with
// filtered sampling. What does not move (the panel, the printed scale and
// the static images beneath the first moving element) is composed once and
// copied into each frame.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "frame/elements.h"
#include "standin_host/draw/canvas.h"
#include "standin_host/host.h"

namespace draw {

// A plain dark panel grey, the colour beneath every gauge.
inline const Colour kPanelGrey = Colour::Rgb(52, 55, 58);

// The direction, in degrees clockwise from +x, that a calibration table
// gives for `value`: the direction of each entry's point (the centre of
// that pixel) seen from `pivot` (a continuous point, a pixel's centre
// being at +0.5), interpolated between neighbouring entries in table order, turning
// clockwise from one entry to the next. Values beyond the ends stay at the
// ends. The result grows continuously through the table, so it may exceed
// 360.
double CalibratedAngle(const CalibrationPoint* table, uint32_t count, Point pivot, double value);

// How a printed scale labels its marks: table value per printed unit (the
// labels are whole printed units), whether a positive label carries its
// sign, the step between small marks in printed units (0 for none) and the
// unit written on the face.
struct ScaleStyle {
  double divisor = 1.0;
  bool signed_labels = false;
  double minor_step = 0.0;
  std::string unit;
};

struct RenderOptions {
  Colour panel = kPanelGrey;
  // Beneath the module, a printed scale made from the needle's calibration
  // table; gauges without a table get the plain panel.
  bool printed_scale = false;
  ScaleStyle scale;
  // The mouse list's groups (yellow) and hotspots (cyan) as outlines.
  bool outlines = false;
  // Sprites through their window bitmap, where the module has one.
  bool sprite_windows = true;
  // Which elements are drawn (all when empty). Every callback is called
  // whether its element is drawn or not.
  std::function<bool(const ElementHeader&)> draw_element;
};

class GaugeRenderer {
 public:
  // Reads the bitmaps that the loaded module's elements name.
  explicit GaugeRenderer(standin::Host& host);

  const Canvas& Render(const RenderOptions& options);
  // One frame's callback calls without drawing.
  void Advance();

  // The on-screen size drawn and the scale from background pixels.
  int width() const;
  int height() const;
  double scale() const;

  // The first needle that has a calibration table, or null.
  const NeedleElement* CalibratedNeedle() const;

 private:
  struct Picture {
    Canvas image;
    Box content;    // where the image is not transparent
    Canvas window;  // coverage of the window's interior; empty for none
    Canvas rim;
    Box rim_content;
    Point window_corner;  // where both lie in the sprite's own pixels
    // The image filtered at `scale` and shifted by `phase` (fractions of a
    // pixel), its top-left pixel at (left, top) from the shift's whole part.
    struct Moved {
      Canvas image;
      Box content;
      std::vector<Canvas::Run> opaque;
      double scale = 0;
      Point phase;
      int left = 0, top = 0;
    } moved;
  };
  Picture* Find(uint32_t bitmap_id);
  // A picture moved, not turned, with its top-left corner at `at`
  // (background pixels): composed at whole pixels from the filtered copy,
  // which is made again only when the scale or the fraction of a pixel
  // changes.
  void DrawMoved(Canvas& canvas, Picture& picture, Point at);
  void DrawElement(Canvas& canvas, ElementHeader* element, bool draw, const RenderOptions& options);

  standin::Host& host_;
  std::vector<ElementHeader*> elements_;  // parents before children
  size_t fixed_count_ = 0;                // leading static images
  int background_width_ = 0;
  int background_height_ = 0;
  std::map<uint32_t, Picture> bitmaps_;
  Canvas scale_;  // the printed scale last drawn, on nothing
  ScaleStyle scale_style_;
  // The panel, the scale and the fixed images as last composed, and what
  // they were composed of.
  Canvas underlay_;
  bool underlay_stale_ = true;
  Colour underlay_panel_;
  bool underlay_scale_ = false;
  std::vector<bool> underlay_drawn_;
  std::vector<bool> drawn_;  // this frame's draw_element answers
  Canvas frame_;
};

// A module bitmap as a picture, colour (0,0,0) transparent.
Canvas PictureOfBitmap(HMODULE module, uint32_t id);

}  // namespace draw
