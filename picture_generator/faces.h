// The printed faces that lie beneath the three gauges with transparent
// backgrounds, drawn from the modules' own calibration tables and lever
// geometry (the plain headers under gauges/).
#pragma once

#include "bitmap.h"

namespace pic {

Picture DrawVarioFace();     // 315 x 315, m/s
Picture DrawAirspeedFace();  // 315 x 315, km/h
Picture DrawLeverPlate();    // 200 x 200, the knob's track and its two ends

}  // namespace pic
