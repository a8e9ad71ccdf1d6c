#include "preview/scale_style.h"

#include "frame/host_words.h"

namespace preview {

namespace {

using host_words::kAirspeedToken;
using host_words::kClimbRateToken;
using host_words::kKnotsPerKmh;

}  // namespace

draw::ScaleStyle ScaleStyleOf(const standin::Host& host, const NeedleElement* needle) {
  if (!needle) return {};
  if (needle->source.token == kAirspeedToken)
    return {.divisor = kKnotsPerKmh, .minor_step = 10.0, .unit = "km/h"};
  for (const HostVariable* variable : host.InitializedVariables())
    if (variable->token == kClimbRateToken)
      return {.divisor = host_words::kClimbRatePerMetrePerSecond, .signed_labels = true, .minor_step = 0.5, .unit = "m/s"};
  return {};
}

}  // namespace preview
