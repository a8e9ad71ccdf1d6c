// The kilometre altimeter: two hands in metres whatever the host's unit
// system, a reset button for a zero reference, and a turning barometric
// scale with a two-sided setting knob.
#pragma once

#include "frame/elements.h"
#include "frame/lifecycle.h"

extern GaugeHeader AltimeterGaugeHeader;
extern MouseRect AltimeterMouseRects[];
using AltimeterLifecycle = GaugeLifecycle<AltimeterGaugeHeader, AltimeterMouseRects>;

// Stand-alone variables: the unit system (335; exactly 2.0 means metres)
// and the reference height (2, in 1/256 m).
extern HostVariable UnitSystemVariable;
extern HostVariable ReferenceHeightVariable;

FLOAT64 GAUGE_CALL ShortHandCallback(HostVariable* altitude);
FLOAT64 GAUGE_CALL LongHandCallback(HostVariable* altitude);
u32 GAUGE_CALL ZeroReferenceHandler(PixelPoint* position, u32 event);

FLOAT64 GAUGE_CALL BaroScaleCallback(HostVariable* setting);
u32 GAUGE_CALL SettingKnobRightHandler(PixelPoint* position, u32 event);
u32 GAUGE_CALL SettingKnobLeftHandler(PixelPoint* position, u32 event);
