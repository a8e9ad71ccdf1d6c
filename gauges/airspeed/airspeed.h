// The airspeed indicator: one needle driven by airspeed in knots over a
// face calibrated in km/h, held at the 160 km/h mark above it.
#pragma once

#include "frame/elements.h"

FLOAT64 GAUGE_CALL AirspeedNeedleCallback(HostVariable* airspeed);
