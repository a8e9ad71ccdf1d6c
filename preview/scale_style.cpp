#include "preview/scale_style.h"

namespace preview {

namespace {

constexpr uint32_t kAirspeedToken = 61;   // knots
constexpr uint32_t kClimbRateToken = 65;  // 1/256 m/s
constexpr double kKnotsPerKmh = 0.54;

}  // namespace

draw::ScaleStyle ScaleStyleOf(const standin::Host& host, const NeedleElement* needle) {
  if (!needle) return {};
  if (needle->source.token == kAirspeedToken)
    return {.divisor = kKnotsPerKmh, .minor_step = 10.0, .unit = "km/h"};
  for (const HostVariable* variable : host.InitializedVariables())
    if (variable->token == kClimbRateToken)
      return {.divisor = 256.0, .signed_labels = true, .minor_step = 0.5, .unit = "m/s"};
  return {};
}

}  // namespace preview
