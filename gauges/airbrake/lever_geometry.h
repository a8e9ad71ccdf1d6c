// The air-brake lever's geometry in background pixels: the one source of
// the numbers behind both the lever's handler and the plate that the picture
// generator draws beneath the knob. Plain data, for the module and the
// build machine's tools alike.
#pragma once

namespace lever_geometry {

constexpr int kDesignWidth = 200;  // background pixels across (and down) the gauge
constexpr int kLeverMin = 70;      // lever coordinate with the air brakes in
constexpr int kLeverMax = 130;     // lever coordinate with the air brakes fully out
constexpr int kAirBrakeStep = 272;  // air-brake units the handler sends per lever pixel

// The knob's centre for lever coordinate L (the pointer's distance from the
// right edge): (200 - L, L), on the diagonal x + y = 200. The upper-right end
// is L = kLeverMin, the lower-left end L = kLeverMax.
constexpr int KnobCentreX(int lever) { return kDesignWidth - lever; }
constexpr int KnobCentreY(int lever) { return lever; }

}  // namespace lever_geometry
