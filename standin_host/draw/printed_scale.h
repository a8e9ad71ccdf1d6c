// What the panel shows beneath a gauge with a transparent face: a dial
// printed from the needle's own calibration table. And the mouse list drawn
// as outlines, for seeing where a gauge takes the pointer.
#pragma once

#include "frame/elements.h"
#include "frame/mouse_rect.h"
#include "standin_host/draw/canvas.h"

namespace draw {

struct ScaleStyle;

// A dark round face about the needle's pivot with a mark and a number at
// every table entry, small marks between them every `style.minor_step`
// printed units (placed through the same interpolation that turns the
// needle), and the unit in the widest gap of the scale. `k` is on-screen
// pixels per background pixel.
void DrawPrintedScale(Canvas& canvas, double k, const NeedleElement& needle,
                      const ScaleStyle& style);

// Groups of an installed mouse list in yellow, hotspots in cyan; zero-size
// groups are left out. Null draws nothing.
void DrawMouseOutlines(Canvas& canvas, double k, const MouseRect* list);

}  // namespace draw
