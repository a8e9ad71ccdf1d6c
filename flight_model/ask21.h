// The glider flown: a Schleicher ASK 21, the two-seat glass-fibre trainer
// (first flown 1979, the standard club two-seater when the simulator came
// out), from its published figures.
#pragma once

#include "flight_model/host_units.h"
#include "flight_model/polar.h"

namespace flight::ask21 {

constexpr double kMetresPerSecondPerKmh = 1.0 / kKmhPerMetrePerSecond;

// Least sink 0.65 m/s: "geringstes Sinken 0,65 m/s" in the type data of
// sagach.ch/schleicher-ask-21 (2015) and "Minimum sink rate ca. 0.65 m/s"
// in Wikipedia's "Schleicher ASK 21" (revision of 9 January 2007).
constexpr double kMinSink = 0.65;  // m/s

// Best glide 34 at 85 km/h: "beste Gleitzahl 34 bei 85 km/h" (sagach.ch,
// as above); Wikipedia gives 33.5 at 85 km/h with one pilot on board.
constexpr double kBestGlideRatio = 34.0;
constexpr double kBestGlideSpeed = 85.0 * kMetresPerSecondPerKmh;  // m/s

// The parabola through these three figures puts the least sink at
// 74.1 km/h and gives a sink of 0.694 m/s at 85 km/h (85 km/h / 34).

// Air brakes fully out: a glide of 1 in 7 at 85 km/h, about 1.3 times the
// stall speed. This is the glide that the airworthiness requirements for
// sailplanes ask of the glide-path control, and a typical figure for the
// type's Schempp-Hirth brakes; no stored source gives the ASK 21's own
// figure. It makes the sink 3.37 m/s at 85 km/h, 2.68 m/s more than with
// the brakes in.
constexpr double kBrakesOutGlideRatio = 7.0;
constexpr double kBrakesOutSpeed = 85.0 * kMetresPerSecondPerKmh;  // m/s

// Speeds the pilot may fly: from the stall with two on board, 65 km/h, to
// the never-exceed speed, 280 km/h (both from Wikipedia, as above).
constexpr double kStallSpeed = 65.0 * kMetresPerSecondPerKmh;         // m/s
constexpr double kNeverExceedSpeed = 280.0 * kMetresPerSecondPerKmh;  // m/s

inline Polar MakePolar() { return Polar::FromFigures(kMinSink, kBestGlideRatio, kBestGlideSpeed); }
inline AirBrakes MakeAirBrakes() {
  return AirBrakes::FromFigures(MakePolar(), kBrakesOutGlideRatio, kBrakesOutSpeed);
}

}  // namespace flight::ask21
