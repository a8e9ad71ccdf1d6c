// The variometer: one needle showing the mean of the last 54 climb-rate
// readings, limited to +-10 m/s (in 1/256 m/s: +-2560).
#pragma once

#include "frame/elements.h"

// The stand-alone climb-rate variable (token 65), in 1/256 m/s.
extern HostVariable ClimbRateVariable;

FLOAT64 GAUGE_CALL VarioNeedleCallback(HostVariable* needle_source);
