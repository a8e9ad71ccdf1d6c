// The air-brake lever: a ball knob that follows the pointer along the
// gauge's diagonal and sends the air-brake position to the host.
#pragma once

#include "frame/elements.h"
#include "frame/lifecycle.h"

extern GaugeHeader LeverGaugeHeader;
extern MouseRect LeverMouseRects[];
using LeverLifecycle = GaugeLifecycle<LeverGaugeHeader, LeverMouseRects>;

FLOAT64 GAUGE_CALL KnobXCallback(HostVariable* unused);
FLOAT64 GAUGE_CALL KnobYCallback(HostVariable* unused);
u32 GAUGE_CALL LeverMouseHandler(PixelPoint* position, u32 event);
