// Host variables by the names a pilot uses, in a pilot's units, turned into
// the host's tokens and numbers.
//
//   climb=2.5        climb rate, m/s                    token 65, 1/256 m/s
//   altitude=1250    altitude in the unit system's unit token 74
//   units=metres     or feet: the host's unit system    token 335 (2.0 metres)
//   reference=1000   reference height, metres           token 2, 1/256 m
//   baro=1013.25     barometric setting, hPa            token 75, hPa above 955
//   airspeed=54      airspeed, knots; "100km/h" in km/h token 61, knots
//   65=256           any token by number, its raw value
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "preview/numbers.h"

namespace preview {

using TokenValue = std::pair<uint32_t, double>;

// The host numbers for NAME=VALUE split into name and value, or false with
// a message naming what was not understood. Values are strict decimal
// numbers (see numbers.h) whose host number is finite; with
// `decimal_comma` a ',' may stand for the decimal point.
bool ToTokens(const std::string& name, const std::string& value, std::vector<TokenValue>* out,
              std::string* error, bool decimal_comma = false);

// Splits "NAME=VALUE"; false when there is no '='.
bool SplitAssignment(const std::string& text, std::string* name, std::string* value);

inline constexpr uint32_t kClimbToken = 65;      // 1/256 m/s
inline constexpr uint32_t kAltitudeToken = 74;   // the unit system's unit
inline constexpr uint32_t kUnitSystemToken = 335;
inline constexpr uint32_t kReferenceToken = 2;   // 1/256 m
inline constexpr uint32_t kBaroToken = 75;       // hPa above 955 (barometric_setting.h)
inline constexpr uint32_t kAirspeedToken = 61;   // knots
inline constexpr double kMetres = 2.0;
inline constexpr double kFeet = 0.0;
inline constexpr double kKmhPerKnot = 1.852;
inline constexpr double kMetresPerFoot = 0.3048;

}  // namespace preview
