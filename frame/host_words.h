// The host's words: the host variables (tokens) the modules read, the key
// events they send, and the units both sides count in. Numbers that only
// the host interprets; the modules set them exactly as listed here and give
// them no meaning of their own. The gauges' records and handlers, the
// stand-in host, the preview and the picture generator all take them from
// here. Plain constants, for the modules and the build machine's tools alike.
#pragma once

#include <cstdint>

namespace host_words {

// Host variables read by the modules, by token.
inline constexpr uint32_t kNoToken = 0;              // a slider axis without a variable
inline constexpr uint32_t kVarioOwnToken = 1;        // the vario needle's own variable, never read
inline constexpr uint32_t kReferenceHeightToken = 2; // altimeter zero reference, 1/256 m
inline constexpr uint32_t kAirspeedToken = 61;       // airspeed, knots
inline constexpr uint32_t kClimbRateToken = 65;      // climb rate, 1/256 m/s
inline constexpr uint32_t kAltitudeToken = 74;       // altitude, in the unit system's unit
inline constexpr uint32_t kBarometricToken = 75;     // barometric setting, hPa above 955 (our host's choice)
inline constexpr uint32_t kUnitSystemToken = 335;    // which unit token 74 is in

// Values of the unit system (token 335): exactly 2.0 says metres, the
// altimeter's hands read any other value as feet; 0.0 is what our host
// sets for feet.
inline constexpr double kMetresUnitSystem = 2.0;
inline constexpr double kFeetUnitSystem = 0.0;

// Host units per pilot's unit: climb rate and reference height are kept in
// 1/256 m/s and 1/256 m.
inline constexpr double kClimbRatePerMetrePerSecond = 256.0;
inline constexpr double kReferencePerMetre = 256.0;

// Key events the modules send (SendKeyEvent).
inline constexpr uint32_t kAirBrakeEvent = 0x100FA;         // the lever: position 0 (in) ... 16320 (out)
inline constexpr uint32_t kBarometricUpEvent = 0x1015B;     // the knob's right half, value 1
inline constexpr uint32_t kBarometricDownEvent = 0x1015C;   // the knob's left half, value 1
inline constexpr uint32_t kAirBrakeFullyOut = 16320;        // the lever fully out (lever_geometry.h)

// What our host does with the barometric events: token 75 moves by one hPa
// per unit of the event's value, from the standard pressure.
inline constexpr double kBarometricStep = 1.0;        // hPa per unit of the event's value
inline constexpr double kStandardPressure = 1013.25;  // hPa, the setting before anything sets it
// Token 75 counts hPa from the label the altimeter's window frames on the
// unturned scale disk (standin_host/barometric_setting.h converts).
inline constexpr double kBarometricScaleZero = 955.0;  // hPa at token value 0

// Knots in one km/h as the airspeed indicator's calibration table was made:
// every km/h mark's value is the mark times 0.54 (1/1.852 taken to two
// places). The preview converts km/h with this factor too, so that a
// setting of 100 km/h puts the needle on the printed 100 km/h mark.
inline constexpr double kKnotsPerKmh = 0.54;

// Metres in one international foot (the unit system's feet).
inline constexpr double kMetresPerFoot = 0.3048;

}  // namespace host_words
