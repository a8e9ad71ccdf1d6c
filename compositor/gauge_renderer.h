// Draws a loaded gauge the way the simulator composes it, from the
// module's own element tree and bitmaps.
//
//   standin::Host host;  host.Load(path, &error);
//   host.SetScreenWidth(400);  host.Install(0);  host.Initialize();
//   draw::GaugeRenderer renderer(host);
//   renderer.SetFace(face);  // the printed face, background pixels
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
// filtered sampling, over the printed face where asked. What does not move
// (the panel, the face and the static images beneath the first moving
// element) is composed once and copied into each frame. A frame whose
// callbacks all returned what they returned for the last one, drawn with
// the same options, is that frame again: nothing is drawn, and changed()
// says so.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "frame/elements.h"
#include "compositor/canvas.h"
#include "standin_host/host.h"

namespace draw {

// A plain dark panel grey, the colour beneath every gauge.
inline const Colour kPanelGrey = Colour::Rgb(52, 55, 58);

// The direction, in degrees clockwise from +x, that a calibration table
// gives for `value` seen from `pivot` (a continuous point, a pixel's centre
// being at +0.5): faces::NeedleDegrees, the interpolation the printed
// faces are drawn with. Without a table, the value itself.
double CalibratedAngle(const CalibrationPoint* table, uint32_t count, Point pivot, double value);

struct RenderOptions {
  Colour panel = kPanelGrey;
  // Beneath the module, its printed face (SetFace); a gauge without one
  // gets the plain panel.
  bool printed_scale = false;
  // The mouse list's groups (yellow) and hotspots (cyan) as outlines.
  bool outlines = false;
  // Sprites through their window bitmap, where the module has one.
  bool sprite_windows = true;
  // Which elements are drawn (all when empty). Every callback is called
  // whether its element is drawn or not.
  std::function<bool(const ElementHeader&)> draw_element;
  // Only this part of the on-screen gauge is drawn: the picture is the
  // box's size, its top-left pixel the box's. Empty: the whole gauge.
  Box clip;
};

class GaugeRenderer {
 public:
  // Reads the bitmaps that the loaded module's elements name.
  explicit GaugeRenderer(standin::Host& host);

  // The face printed beneath the gauge, in background pixels (drawn
  // scaled to the on-screen width); an empty canvas for none.
  void SetFace(Canvas face);

  const Canvas& Render(const RenderOptions& options);
  // Whether the last Render drew a picture other than the one before.
  bool changed() const { return changed_; }
  // The next Render draws its frame whatever the values (the benchmark's
  // cost of a frame drawn).
  void Invalidate() { frame_values_.clear(); }
  // One frame's callback calls without drawing.
  void Advance();
  // Lets go of the frame, what lies beneath it and the filtered copies;
  // the next Render makes them again (the same pixels, drawn anew).
  void Trim();
  // The pixels of what Trim lets go of.
  size_t KeptPixels() const;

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
    // pixel), its top-left pixel at (left, top) from the shift's whole part;
    // one for each fraction drawn lately (`used`: the count of draws then).
    struct Moved {
      Canvas image;
      Box content;
      std::vector<Canvas::Run> opaque;
      double scale = 0;
      Point phase;
      int left = 0, top = 0;
      unsigned long long used = 0;
    };
    std::vector<Moved> moved;
    unsigned long long uses = 0;
  };
  Picture* Find(uint32_t bitmap_id);
  // A picture moved, not turned, with its top-left corner at `at`
  // (background pixels): composed at whole pixels from a filtered copy kept
  // for its scale and fraction of a pixel, so that a knob moved back to a
  // place it has been at is not filtered again.
  void DrawMoved(Canvas& canvas, Picture& picture, Point at);
  // What an element's callbacks return this frame (called in the
  // element's order: x, y, rotation), and the element drawn at them.
  struct Values {
    double v[3] = {0, 0, 0};
    bool operator==(const Values& o) const {
      return v[0] == o.v[0] && v[1] == o.v[1] && v[2] == o.v[2];
    }
  };
  Values CallElement(ElementHeader* element);
  void DrawElement(Canvas& canvas, ElementHeader* element, const Values& values,
                   const RenderOptions& options);
  // Background pixels to the canvas drawn into: scaled to the on-screen
  // size, moved by the clip's corner.
  Affine Screen() const;

  standin::Host& host_;
  std::vector<ElementHeader*> elements_;  // parents before children
  size_t fixed_count_ = 0;                // leading static images
  int background_width_ = 0;
  int background_height_ = 0;
  std::map<uint32_t, Picture> bitmaps_;
  Canvas face_;         // background pixels
  Canvas scaled_face_;  // at the on-screen size last drawn
  // The panel, the face and the fixed images as last composed, and what
  // they were composed of.
  Canvas underlay_;
  bool underlay_stale_ = true;
  Colour underlay_panel_;
  bool underlay_face_ = false;
  std::vector<bool> underlay_drawn_;
  Box underlay_clip_;
  Point origin_;  // the on-screen point at the top-left of the canvas drawn
  std::vector<bool> drawn_;  // this frame's draw_element answers
  Canvas frame_;
  // What frame_ was drawn of: every element's values and draw_element
  // answer, and the options that change a frame's pixels.
  std::vector<Values> values_, frame_values_;
  std::vector<bool> frame_drawn_;
  bool frame_outlines_ = false, frame_windows_ = true;
  bool changed_ = false;
};

// A module bitmap as a picture, colour (0,0,0) transparent.
Canvas PictureOfBitmap(HMODULE module, uint32_t id);

}  // namespace draw
