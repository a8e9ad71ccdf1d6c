// The airspeed indicator's static records.
#include "frame/host_words.h"
#include "frame/lifecycle.h"
#include "gauges/airspeed/airspeed.h"
#include "gauges/airspeed/airspeed_calibration.h"
#include "gauges/airspeed/resource_ids.h"

extern GaugeHeader AirspeedGaugeHeader;
extern MouseRect AirspeedMouseRects[];
using AirspeedLifecycle = GaugeLifecycle<AirspeedGaugeHeader, AirspeedMouseRects>;

constinit FailureEntry AirspeedFailures[] = {
    {.failure = 6, .action = 1},
    {.failure = 3, .action = 1},
    {},
};

// The printed km/h marks beneath the gauge with their speeds in knots, from
// the table that the face itself is drawn from; the host's words stay zero.
constexpr CalibrationPoint AirspeedPoint(int i) {
  const airspeed_calibration::Entry& e = airspeed_calibration::kEntries[i];
  return {.x = e.x, .y = e.y, .value = e.value};
}
constinit CalibrationPoint AirspeedCalibration[] = {
    AirspeedPoint(0), AirspeedPoint(1), AirspeedPoint(2), AirspeedPoint(3), AirspeedPoint(4),
    AirspeedPoint(5), AirspeedPoint(6), AirspeedPoint(7), AirspeedPoint(8),
};
static_assert(sizeof(AirspeedCalibration) / sizeof(AirspeedCalibration[0]) ==
              airspeed_calibration::kCount);

constinit NeedleElement AirspeedNeedle = {
    .header = {.kind = layout::kKindNeedle,
               .bitmap_id = AIRSPEED_BITMAP_NEEDLE,
               .position_x = airspeed_calibration::kPivotX,
               .position_y = airspeed_calibration::kPivotY,
               .offset_x = 12,
               .offset_y = 12,
               .gauge = &AirspeedGaugeHeader,
               .children = nullptr,
               .failures = AirspeedFailures,
               .flags = 3},
    .source = {.token = host_words::kAirspeedToken},  // airspeed in knots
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
