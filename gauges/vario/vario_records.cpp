// The variometer's static records: header, elements, variables,
// calibration, failure list and mouse list.
#include "frame/host_words.h"
#include "frame/lifecycle.h"
#include "gauges/vario/resource_ids.h"
#include "gauges/vario/vario_calibration.h"
#include "gauges/vario/vario.h"

extern GaugeHeader VarioGaugeHeader;
extern MouseRect VarioMouseRects[];
using VarioLifecycle = GaugeLifecycle<VarioGaugeHeader, VarioMouseRects>;

constinit HostVariable ClimbRateVariable = {.token = host_words::kClimbRateToken};

constinit FailureEntry VarioFailures[] = {
    {.failure = 19, .action = 1},
    {.failure = 3, .action = 2},
    {},
};

// Points of the printed face beneath the gauge, from the table that the
// face itself is drawn from; the host's words stay zero.
constexpr CalibrationPoint VarioPoint(int i) {
  const vario_calibration::Entry& e = vario_calibration::kEntries[i];
  return {.x = e.x, .y = e.y, .value = e.value};
}
constinit CalibrationPoint VarioCalibration[] = {
    VarioPoint(0), VarioPoint(1), VarioPoint(2), VarioPoint(3),
    VarioPoint(4), VarioPoint(5), VarioPoint(6),
};
static_assert(sizeof(VarioCalibration) / sizeof(VarioCalibration[0]) ==
              vario_calibration::kCount);

constinit NeedleElement VarioNeedle = {
    .header = {.kind = layout::kKindNeedle,
               .bitmap_id = VARIO_BITMAP_NEEDLE,
               .position_x = vario_calibration::kPivotX,
               .position_y = vario_calibration::kPivotY,
               .offset_x = 13,
               .offset_y = 13,
               .gauge = &VarioGaugeHeader,
               .children = nullptr,
               .failures = VarioFailures,
               .flags = 3},
    .source = {.token = host_words::kVarioOwnToken},  // not read: the callback reads ClimbRateVariable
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
