// Mouse rectangle lists: groups of hotspots with their handlers.
#pragma once

#include "abi.h"

#pragma pack(push, 4)

struct MouseRect {
  u32 kind;          // 0 end of list, 1 group begin, 2 hotspot, 3 group end
  s32 x;             // group: on the background; hotspot: from its group's corner
  s32 y;
  s32 width;         // background pixels
  s32 height;
  s32 cursor;        // host-defined; -1 for none
  u32 help_id;       // host-defined; 0 for none
  u32 event_mask;    // host-defined mouse events the hotspot takes
  u32 key_event;     // host-defined; 0 throughout
  MouseHandler handler;  // the hotspot's routine, or null
  u32 host_word;     // 0 throughout
};
CHECK_OFFSET(MouseRect, kind, layout::kRectKind);
CHECK_OFFSET(MouseRect, x, layout::kRectX);
CHECK_OFFSET(MouseRect, y, layout::kRectY);
CHECK_OFFSET(MouseRect, width, layout::kRectWidth);
CHECK_OFFSET(MouseRect, height, layout::kRectHeight);
CHECK_OFFSET(MouseRect, cursor, layout::kRectCursor);
CHECK_OFFSET(MouseRect, help_id, layout::kRectHelpId);
CHECK_OFFSET(MouseRect, event_mask, layout::kRectEventMask);
CHECK_OFFSET(MouseRect, key_event, layout::kRectKeyEvent);
CHECK_OFFSET(MouseRect, handler, layout::kRectHandler);
CHECK_OFFSET(MouseRect, host_word, layout::kRectReserved);
CHECK_SIZE(MouseRect, layout::kMouseRectSize);

#pragma pack(pop)

// The entries other than hotspots, as every list of the system writes them.
constexpr MouseRect GroupBegin(s32 x, s32 y, s32 width, s32 height, u32 help_id) {
  return {.kind = layout::kRectGroupBegin, .x = x, .y = y, .width = width, .height = height,
          .cursor = -1, .help_id = help_id};
}
constexpr MouseRect Hotspot(s32 x, s32 y, s32 width, s32 height, s32 cursor, u32 event_mask,
                            MouseHandler handler) {
  return {.kind = layout::kRectHotspot, .x = x, .y = y, .width = width, .height = height,
          .cursor = cursor, .event_mask = event_mask, .handler = handler};
}
constexpr MouseRect GroupEnd() { return {.kind = layout::kRectGroupEnd, .cursor = -1}; }
constexpr MouseRect EndOfList() { return {.kind = layout::kRectEnd, .cursor = -1}; }
