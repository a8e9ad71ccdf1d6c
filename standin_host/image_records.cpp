#include "standin_host/image_records.h"

namespace standin {

const MouseRect* HotspotAt(const InstalledMouseList& mouse, int32_t background_width,
                           int32_t screen_width, int32_t x, int32_t y) {
  if (!mouse.list || !mouse.registered) return nullptr;
  if (background_width <= 0 || screen_width <= 0) return nullptr;
  // Boxes are in background pixels; the point is on screen.
  const double scale = double(background_width) / screen_width;
  const double bx = x * scale;
  const double by = y * scale;
  const MouseRect* group = nullptr;
  for (const MouseRect* rect = mouse.list; rect->kind != layout::kRectEnd; ++rect) {
    if (rect->kind == layout::kRectGroupBegin) group = rect;
    if (rect->kind == layout::kRectGroupEnd) group = nullptr;
    if (rect->kind != layout::kRectHotspot || !group || !rect->handler) continue;
    const double left = group->x + rect->x;
    const double top = group->y + rect->y;
    if (bx >= left && bx < left + rect->width && by >= top && by < top + rect->height)
      return rect;
  }
  return nullptr;
}

}  // namespace standin
