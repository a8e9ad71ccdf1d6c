// The air-brake lever's static records.
#include "frame/host_words.h"
#include "gauges/airbrake/airbrake.h"
#include "gauges/airbrake/resource_ids.h"

constinit SliderElement LeverKnob = {
    .header = {.kind = layout::kKindSlider,
               .bitmap_id = LEVER_BITMAP_KNOB,
               .position_x = 44,
               .position_y = 44,
               .gauge = &LeverGaugeHeader,
               .children = nullptr,
               .failures = nullptr,
               .flags = 3},
    .x = {.source = {.token = host_words::kNoToken}, .callback = &KnobXCallback, .scale = 1.0},
    .y = {.source = {.token = host_words::kNoToken}, .callback = &KnobYCallback, .scale = 1.0},
};

constinit ElementHeader* LeverBackgroundChildren[] = {&LeverKnob.header, nullptr};

constinit StaticImageElement LeverBackground = {
    .header = {.kind = layout::kKindStaticImage,
               .bitmap_id = LEVER_BITMAP_BACKGROUND,
               .gauge = &LeverGaugeHeader,
               .children = LeverBackgroundChildren,
               .failures = nullptr,
               .flags = 1},
    .image = nullptr,
};

constinit ElementHeader* LeverElementCell = &LeverBackground.header;

constinit MouseRect LeverMouseRects[] = {
    GroupBegin(0, 0, 200, 200, 0xA304),
    Hotspot(0, 0, 200, 200, 5, 0x20800000, &LeverMouseHandler),
    GroupEnd(),
    EndOfList(),
};

constinit GaugeHeader LeverGaugeHeader =
    LeverLifecycle::Header("Luchtremhandel", &LeverElementCell, 50);

extern "C" {
constinit ModuleLinkage Linkage = LinkageFor(LeverGaugeHeader);
}
