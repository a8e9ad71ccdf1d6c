// The variometer's static records: header, elements, variables,
// calibration, failure list and mouse list.
#include "frame/lifecycle.h"
#include "gauges/vario/resource_ids.h"
#include "gauges/vario/vario.h"

extern GaugeHeader VarioGaugeHeader;
extern MouseRect VarioMouseRects[];
using VarioLifecycle = GaugeLifecycle<VarioGaugeHeader, VarioMouseRects>;

constinit HostVariable ClimbRateVariable = {.token = 65};

constinit FailureEntry VarioFailures[] = {
    {.failure = 19, .action = 1},
    {.failure = 3, .action = 2},
    {},
};

// Points of the printed face beneath the gauge: 0 at 9 o'clock, climb
// clockwise to +10 m/s at the upper right, sink to -10 m/s at the lower right.
constinit CalibrationPoint VarioCalibration[] = {
    {.x = 244, .y = 237, .value = -2560.0},  // -10 m/s
    {.x = 185, .y = 270, .value = -1280.0},  // -5 m/s
    {.x = 118, .y = 262, .value = -256.0},   // -1 m/s
    {.x = 42, .y = 157, .value = 0.0},       // 0
    {.x = 113, .y = 40, .value = 256.0},     // +1 m/s
    {.x = 185, .y = 34, .value = 1280.0},    // +5 m/s
    {.x = 248, .y = 69, .value = 2560.0},    // +10 m/s
};

constinit NeedleElement VarioNeedle = {
    .header = {.kind = layout::kKindNeedle,
               .bitmap_id = VARIO_BITMAP_NEEDLE,
               .position_x = 157,
               .position_y = 157,
               .offset_x = 13,
               .offset_y = 13,
               .gauge = &VarioGaugeHeader,
               .children = nullptr,
               .failures = VarioFailures,
               .flags = 3},
    .source = {.token = 1},  // not read: the callback reads ClimbRateVariable
    .source_callback = &VarioNeedleCallback,
    .host_word_68 = 0,
    .host_word_6c = 157,
    .calibration = VarioCalibration,
    .calibration_count = sizeof(VarioCalibration) / sizeof(VarioCalibration[0]),
    .host_word_78 = 0,
};

constinit ElementHeader* VarioBackgroundChildren[] = {&VarioNeedle.header, nullptr};

constinit StaticImageElement VarioBackground = {
    .header = {.kind = layout::kKindStaticImage,
               .bitmap_id = VARIO_BITMAP_BACKGROUND,
               .gauge = &VarioGaugeHeader,
               .children = VarioBackgroundChildren,
               .failures = VarioFailures,
               .flags = 1},
    .image = nullptr,
};

constinit ElementHeader* VarioElementCell = &VarioBackground.header;

constinit MouseRect VarioMouseRects[] = {
    GroupBegin(0, 0, 0, 0, 0xA306),
    GroupEnd(),
    EndOfList(),
};

constinit GaugeHeader VarioGaugeHeader = VarioLifecycle::Header(
    "Variometer 10 m/s.", &VarioElementCell, 80, &VarioLifecycle::Install,
    &VarioLifecycle::InitializeWith<ClimbRateVariable>);

extern "C" {
constinit ModuleLinkage Linkage = LinkageFor(VarioGaugeHeader);
}
