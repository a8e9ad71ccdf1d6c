#include "compositor/mouse_outlines.h"

#include "frame/elements.h"

namespace draw {

void DrawMouseOutlines(Canvas& canvas, double k, const MouseRect* list, Point origin) {
  if (!list) return;
  const Colour group_colour = Colour::Rgb(255, 214, 0);
  const Colour hotspot_colour = Colour::Rgb(0, 230, 255);
  const MouseRect* group = nullptr;
  for (const MouseRect* rect = list; rect->kind != layout::kRectEnd; ++rect) {
    if (rect->kind == layout::kRectGroupEnd) group = nullptr;
    if (rect->kind == layout::kRectGroupBegin) {
      group = rect;
      if (rect->width > 0 && rect->height > 0)
        canvas.StrokeRect(rect->x * k - origin.x, rect->y * k - origin.y,
                          (rect->x + rect->width) * k - origin.x,
                          (rect->y + rect->height) * k - origin.y, 2.0, group_colour);
    }
    if (rect->kind == layout::kRectHotspot && group) {
      const double x = group->x + rect->x, y = group->y + rect->y;
      canvas.StrokeRect(x * k + 2 - origin.x, y * k + 2 - origin.y,
                        (x + rect->width) * k - 2 - origin.x,
                        (y + rect->height) * k - 2 - origin.y, 1.0, hotspot_colour);
    }
  }
}

}  // namespace draw
