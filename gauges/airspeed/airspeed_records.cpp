// The airspeed indicator's static records.
#include "frame/lifecycle.h"
#include "gauges/airspeed/airspeed.h"
#include "gauges/airspeed/resource_ids.h"

extern GaugeHeader AirspeedGaugeHeader;
extern MouseRect AirspeedMouseRects[];
using AirspeedLifecycle = GaugeLifecycle<AirspeedGaugeHeader, AirspeedMouseRects>;

constinit FailureEntry AirspeedFailures[] = {
    {.failure = 6, .action = 1},
    {.failure = 3, .action = 1},
    {},
};

// The printed km/h marks beneath the gauge, with their speeds in knots
// (0.54 kt per km/h). 0 and 160 km/h share the bottom of the dial.
constinit CalibrationPoint AirspeedCalibration[] = {
    {.x = 157, .y = 285, .value = 0.0},   // 0 km/h
    {.x = 104, .y = 275, .value = 16.2},  // 30
    {.x = 42, .y = 216, .value = 27.0},   // 50
    {.x = 28, .y = 148, .value = 32.4},   // 60
    {.x = 84, .y = 59, .value = 43.2},    // 80
    {.x = 185, .y = 38, .value = 54.0},   // 100
    {.x = 264, .y = 98, .value = 64.8},   // 120
    {.x = 256, .y = 224, .value = 76.6},  // about 142
    {.x = 157, .y = 285, .value = 86.4},  // 160
};

constinit NeedleElement AirspeedNeedle = {
    .header = {.kind = layout::kKindNeedle,
               .bitmap_id = AIRSPEED_BITMAP_NEEDLE,
               .position_x = 157,
               .position_y = 157,
               .offset_x = 12,
               .offset_y = 12,
               .gauge = &AirspeedGaugeHeader,
               .children = nullptr,
               .failures = AirspeedFailures,
               .flags = 3},
    .source = {.token = 61},  // airspeed in knots
    .source_callback = &AirspeedNeedleCallback,
    .host_word_68 = 0,
    .host_word_6c = 0,
    .calibration = AirspeedCalibration,
    .calibration_count = sizeof(AirspeedCalibration) / sizeof(AirspeedCalibration[0]),
    .host_word_78 = 5,
};

constinit ElementHeader* AirspeedBackgroundChildren[] = {&AirspeedNeedle.header, nullptr};

constinit StaticImageElement AirspeedBackground = {
    .header = {.kind = layout::kKindStaticImage,
               .bitmap_id = AIRSPEED_BITMAP_BACKGROUND,
               .gauge = &AirspeedGaugeHeader,
               .children = AirspeedBackgroundChildren,
               .failures = AirspeedFailures,
               .flags = 1},
    .image = nullptr,
};

constinit ElementHeader* AirspeedElementCell = &AirspeedBackground.header;

constinit MouseRect AirspeedMouseRects[] = {
    GroupBegin(0, 0, 0, 0, 0xA302),
    GroupEnd(),
    EndOfList(),
};

constinit GaugeHeader AirspeedGaugeHeader =
    AirspeedLifecycle::Header("Luchtsnelheidsmeter (160 km/h)", &AirspeedElementCell, 80);

extern "C" {
constinit ModuleLinkage Linkage = LinkageFor(AirspeedGaugeHeader);
}
