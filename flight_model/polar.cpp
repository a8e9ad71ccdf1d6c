#include "flight_model/polar.h"

#include <algorithm>
#include <cmath>

namespace flight {

// With d = best_glide_speed - min_sink_speed, the tangent from the origin
// touches at best_glide_speed when the slope there is the glide's:
//   2 c d = 1 / L   and   c d^2 + min_sink = best_glide_speed / L,
// so d = 2 (best_glide_speed - L min_sink) and c = 1 / (2 L d).
Polar Polar::FromFigures(double min_sink, double best_glide_ratio, double best_glide_speed) {
  const double d = 2.0 * (best_glide_speed - best_glide_ratio * min_sink);
  const double curvature = 1.0 / (2.0 * best_glide_ratio * d);
  return Polar(curvature, best_glide_speed - d, min_sink);
}

double Polar::Sink(double airspeed) const {
  const double off = airspeed - min_sink_speed_;
  return curvature_ * off * off + min_sink_;
}

// The tangent condition Sink'(v) v = Sink(v) gives
// c (v^2 - min_sink_speed^2) = min_sink.
double Polar::BestGlideSpeed() const {
  return std::sqrt(min_sink_speed_ * min_sink_speed_ + min_sink_ / curvature_);
}

AirBrakes AirBrakes::FromFigures(const Polar& polar, double full_glide_ratio, double speed) {
  const double extra = speed / full_glide_ratio - polar.Sink(speed);
  return AirBrakes(extra / (speed * speed * speed));
}

double AirBrakes::ExtraSink(double airspeed, double fraction) const {
  if (!(fraction > 0.0)) return 0.0;  // in, or not a number
  return std::min(fraction, 1.0) * per_cubed_speed_ * airspeed * airspeed * airspeed;
}

}  // namespace flight
