// A glider's still-air performance: its polar (sink rate against airspeed)
// and the extra sink of its air brakes. Speeds in m/s, sink rates in m/s,
// positive downward.
//
//   const flight::Polar polar = flight::Polar::FromFigures(0.65, 34.0, 85.0 / 3.6);
//   polar.Sink(25.0)                   // sink at 90 km/h
//   const auto brakes = flight::AirBrakes::FromFigures(polar, 7.0, 85.0 / 3.6);
//   brakes.ExtraSink(25.0, 0.5)        // half out
#pragma once

namespace flight {

// A parabola: Sink(v) = curvature * (v - min_sink_speed)^2 + min_sink.
class Polar {
 public:
  // The parabola with the glider's least sink `min_sink` whose best glide
  // (the line from the origin touching it) is `best_glide_ratio` at
  // `best_glide_speed`. Three figures a type's data sheet gives; the speed
  // of least sink follows from them. Requires best_glide_speed /
  // best_glide_ratio > min_sink > 0.
  static Polar FromFigures(double min_sink, double best_glide_ratio, double best_glide_speed);

  double Sink(double airspeed) const;
  double GlideRatio(double airspeed) const { return airspeed / Sink(airspeed); }
  // Where the line from the origin touches the parabola.
  double BestGlideSpeed() const;

  double min_sink() const { return min_sink_; }
  double min_sink_speed() const { return min_sink_speed_; }
  double curvature() const { return curvature_; }

 private:
  Polar(double curvature, double min_sink_speed, double min_sink)
      : curvature_(curvature), min_sink_speed_(min_sink_speed), min_sink_(min_sink) {}
  double curvature_, min_sink_speed_, min_sink_;
};

// Air brakes add drag that grows with the square of the airspeed; the power
// it takes, and so the extra sink, grows with its cube. In between the drag
// is taken as proportional to how far the brakes are out.
class AirBrakes {
 public:
  // Brakes that, fully out, steepen the glide on `polar` to
  // `full_glide_ratio` at `speed`. Requires a ratio below the polar's own
  // at that speed.
  static AirBrakes FromFigures(const Polar& polar, double full_glide_ratio, double speed);

  // Extra sink at `airspeed` with the brakes `fraction` out (0 in, 1 fully
  // out; clamped to 0...1).
  double ExtraSink(double airspeed, double fraction) const;

 private:
  explicit AirBrakes(double per_cubed_speed) : per_cubed_speed_(per_cubed_speed) {}
  double per_cubed_speed_;  // extra sink fully out / airspeed^3
};

}  // namespace flight
