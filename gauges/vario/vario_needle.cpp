// The variometer needle's value callback and its sample history.
#include "frame/module.h"
#include "gauges/vario/vario.h"

namespace {

constexpr int kHistoryLength = 54;
constexpr FLOAT64 kScaleEnd = 2560.0;  // 10 m/s in 1/256 m/s

// The last 54 climb-rate samples as read, newest first; all 0.0 at load and
// kept across gauge installs for as long as the module stays loaded.
FLOAT64 ClimbRateHistory[kHistoryLength];

}  // namespace

FLOAT64 GAUGE_CALL VarioNeedleCallback(HostVariable* /*needle_source*/) {
  Services()->variable_refresh(&ClimbRateVariable);
  const FLOAT64 sample = ClimbRateVariable.value;

  for (int i = kHistoryLength - 1; i > 0; --i) ClimbRateHistory[i] = ClimbRateHistory[i - 1];
  ClimbRateHistory[0] = sample;

  FLOAT64 sum = 0.0;
  for (int i = 0; i < kHistoryLength; ++i) sum += ClimbRateHistory[i];  // newest to oldest
  const FLOAT64 mean = sum / kHistoryLength;

  if (mean > kScaleEnd) return kScaleEnd;
  // Below the scale, and a mean that is not a number, both give its low end.
  if (!(mean >= -kScaleEnd)) return -kScaleEnd;
  return mean;
}
