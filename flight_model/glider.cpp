#include "flight_model/glider.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "flight_model/ask21.h"
#include "flight_model/host_units.h"

namespace flight {

GliderType Ask21() {
  return GliderType{.polar = ask21::MakePolar(),
                    .air_brakes = ask21::MakeAirBrakes(),
                    .min_airspeed = ask21::kStallSpeed,
                    .max_airspeed = ask21::kNeverExceedSpeed};
}

Glider::Glider(const GliderType& type, ThermalField field)
    : type_(type), field_(std::move(field)) {
  Place(GliderState{});
}

void Glider::Place(const GliderState& state) {
  // What is not a number takes the default's place.
  const GliderState start;
  auto finite = [](double value, double otherwise) {
    return std::isfinite(value) ? value : otherwise;
  };
  state_.x = finite(state.x, start.x);
  state_.y = finite(state.y, start.y);
  state_.altitude = finite(state.altitude, start.altitude);
  state_.heading = start.heading;
  SetHeading(state.heading);
  state_.airspeed = start.airspeed;
  SetAirspeed(state.airspeed);
  state_.air_brakes = state.air_brakes > 0 ? std::min(state.air_brakes, 1.0) : 0.0;
  landed_ = state_.altitude < 0;
  if (landed_) state_.altitude = 0;
}

void Glider::SetAirspeed(double airspeed) {
  if (airspeed == airspeed)  // not a number keeps the speed flown
    state_.airspeed = std::clamp(airspeed, type_.min_airspeed, type_.max_airspeed);
}

void Glider::SetHeading(double degrees) {
  if (!std::isfinite(degrees)) return;
  const double heading = std::fmod(degrees, 360.0);
  state_.heading = heading < 0 ? heading + 360.0 : heading;
}

bool Glider::ApplyKeyEvent(uint32_t event, uint32_t value) {
  if (event != kAirBrakeEvent) return false;
  state_.air_brakes = double(std::min(value, kAirBrakesFullyOut)) / kAirBrakesFullyOut;
  return true;
}

double Glider::Sink() const {
  return type_.polar.Sink(state_.airspeed) +
         type_.air_brakes.ExtraSink(state_.airspeed, state_.air_brakes);
}

HostValues Glider::Step(double seconds) {
  if (landed_ || !(seconds > 0)) return Values();
  // The climb rate is taken where the step starts and where it ends, and
  // the altitude follows their mean (the trapezoid rule), so a symmetric
  // core gives and takes back the same height either side of its centre.
  const double climb_before = ClimbRate();
  const double heading = state_.heading * std::numbers::pi / 180.0;
  state_.x += state_.airspeed * seconds * std::sin(heading);
  state_.y += state_.airspeed * seconds * std::cos(heading);
  state_.altitude += (climb_before + ClimbRate()) / 2 * seconds;
  if (state_.altitude <= 0) {
    state_.altitude = 0;
    landed_ = true;
  }
  return Values();
}

HostValues Glider::Values() const {
  return HostValues{.climb_rate = ClimbRate() * kClimbUnitsPerMetrePerSecond,
                    .altitude = state_.altitude,
                    .airspeed = landed_ ? 0.0 : state_.airspeed * kKnotsPerMetrePerSecond};
}

}  // namespace flight
