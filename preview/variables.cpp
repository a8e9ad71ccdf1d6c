#include "preview/variables.h"

#include <cmath>

#include "standin_host/barometric_setting.h"

namespace preview {

namespace {

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

bool SplitAssignment(const std::string& text, std::string* name, std::string* value) {
  const size_t equals = text.find('=');
  if (equals == std::string::npos) return false;
  // Read whole, as every number is (standin_host/strict_number.h).
  *name = text.substr(0, equals);
  *value = text.substr(equals + 1);
  return true;
}

bool ToTokens(const std::string& name, const std::string& value, std::vector<TokenValue>* out,
              std::string* error, bool decimal_comma) {
  auto number = [&](const std::string& text, double* result) {
    if (ParseNumber(text, result, decimal_comma)) return true;
    *error = Quoted(value) + " is not a number for " + name +
             " (a finite decimal number, e.g. 2.5 or -1e3)";
    return false;
  };
  // The host number must be finite too (climb=1e307 is 256 times that).
  auto finite = [&](double host_number) {
    if (std::isfinite(host_number)) return true;
    *error = Quoted(value) + " is out of range for " + name;
    return false;
  };
  double v = 0;
  if (name == "units") {
    if (value == "metres" || value == "meters" || value == "m") {
      out->push_back({kUnitSystemToken, kMetres});
    } else if (value == "feet" || value == "ft") {
      out->push_back({kUnitSystemToken, kFeet});
    } else {
      *error = "units must be metres or feet, not " + Quoted(value);
      return false;
    }
    return true;
  }
  if (name == "airspeed") {
    std::string text = value;
    // km/h become knots by the factor the calibration table was made with.
    double knots_per_unit = 1.0;
    for (const char* unit : {"km/h", "kmh"})
      if (EndsWith(text, unit)) {
        text.resize(text.size() - std::string(unit).size());
        knots_per_unit = host_words::kKnotsPerKmh;
      }
    if (EndsWith(text, "kt")) text.resize(text.size() - 2);
    if (!number(text, &v) || !finite(v * knots_per_unit)) return false;
    out->push_back({kAirspeedToken, v * knots_per_unit});
    return true;
  }
  if (name == "baro") {
    if (!number(value, &v) || !finite(standin::BarometricTokenFromHectopascals(v))) return false;
    out->push_back({kBaroToken, standin::BarometricTokenFromHectopascals(v)});
    return true;
  }
  struct Named {
    const char* name;
    uint32_t token;
    double factor;  // host number per user unit
  };
  static const Named kNamed[] = {
      {"climb", kClimbToken, host_words::kClimbRatePerMetrePerSecond},
      {"altitude", kAltitudeToken, 1.0},
      {"reference", kReferenceToken, host_words::kReferencePerMetre},
  };
  for (const Named& named : kNamed) {
    if (name != named.name) continue;
    if (!number(value, &v) || !finite(v * named.factor)) return false;
    out->push_back({named.token, v * named.factor});
    return true;
  }
  int64_t token = 0;
  if (ParseWhole(name, 0, UINT32_MAX, &token)) {
    if (!number(value, &v)) return false;
    out->push_back({uint32_t(token), v});
    return true;
  }
  *error = "unknown variable " + Quoted(name) +
           " (known: climb, altitude, units, reference, baro, airspeed, or a token number)";
  return false;
}

}  // namespace preview
