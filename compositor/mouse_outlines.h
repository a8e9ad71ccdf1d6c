// The mouse list drawn as outlines, for seeing where a gauge takes the
// pointer.
#pragma once

#include "compositor/canvas.h"
#include "frame/mouse_rect.h"

namespace draw {

// Groups of an installed mouse list in yellow, hotspots in cyan; zero-size
// groups are left out. Null draws nothing. `k` is on-screen pixels per
// background pixel; `origin` is the on-screen point at the canvas's
// top-left corner.
void DrawMouseOutlines(Canvas& canvas, double k, const MouseRect* list, Point origin = {});

}  // namespace draw
