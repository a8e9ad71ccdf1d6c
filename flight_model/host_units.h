// The host's numbers the flight model speaks in: the climb rate's unit, the
// airspeed's knots as the airspeed indicator's face was made, and the
// air-brake lever's key event and its range.
#pragma once

#include <cstdint>

#include "frame/host_words.h"

namespace flight {

// Climb rate (token 65) is in 1/256 m/s.
inline constexpr double kClimbUnitsPerMetrePerSecond = host_words::kClimbRatePerMetrePerSecond;

// Airspeed (token 61) is in knots: km/h times the knots per km/h the
// airspeed indicator's calibration and printed face were made with, so a
// glider at 100 km/h puts the needle on the face's 100 mark.
inline constexpr double kKmhPerMetrePerSecond = 3.6;
inline constexpr double kKnotsPerMetrePerSecond =
    kKmhPerMetrePerSecond * host_words::kKnotsPerKmh;

// The key event the air-brake lever sends, with the air-brake position
// from 0 (in) to kAirBrakesFullyOut.
inline constexpr uint32_t kAirBrakeEvent = host_words::kAirBrakeEvent;
inline constexpr uint32_t kAirBrakesFullyOut = host_words::kAirBrakeFullyOut;

}  // namespace flight
