// A glider flying straight through a field of thermals: the pilot sets the
// airspeed and heading, the air brakes follow the air-brake lever's key
// events, and each step integrates position and altitude and gives the
// host variables the instruments read.
//
//   flight::Glider glider;                       // an ASK 21 over the default field
//   glider.ApplyKeyEvent(0x100FA, 16320);        // the lever pulled fully out
//   const flight::HostValues v = glider.Step(1.0 / 18);
//   host.SetVariable(65, v.climb_rate);          // 1/256 m/s
//   host.SetVariable(61, v.airspeed);            // knots
//   host.SetVariable(74, v.altitude);            // metres
//
// No turns, no wind and no energy traded between speed and height: a change
// of airspeed takes effect at once. Below 0 m the glider has landed and
// stays where it is until placed again.
#pragma once

#include <cstdint>

#include "flight_model/polar.h"
#include "flight_model/thermal_field.h"

namespace flight {

// A glider's still-air performance and its speed range.
struct GliderType {
  Polar polar;
  AirBrakes air_brakes;
  double min_airspeed;  // m/s
  double max_airspeed;  // m/s
};
// The Schleicher ASK 21 of ask21.h.
GliderType Ask21();

struct GliderState {
  double x = 0;             // metres east of the start
  double y = 0;             // metres north of the start
  double heading = 0;       // degrees clockwise from north
  double altitude = 1000;   // metres
  double airspeed = 25;     // m/s (90 km/h)
  double air_brakes = 0;    // 0 in ... 1 fully out
};

// The host variables, in the host's units.
struct HostValues {
  double climb_rate;  // token 65, 1/256 m/s, climb positive
  double altitude;    // metres (token 74 in the unit system's unit)
  double airspeed;    // token 61, knots
};

class Glider {
 public:
  explicit Glider(const GliderType& type = Ask21(), ThermalField field = ThermalField::Default());

  // Puts the glider at `state` (airspeed limited to the type's range, air
  // brakes to 0...1, heading to 0...360); not landed unless below 0 m.
  void Place(const GliderState& state);
  void SetAirspeed(double airspeed);  // m/s, limited to the type's range
  void SetHeading(double degrees);
  void SetField(ThermalField field) { field_ = std::move(field); }

  // The air-brake lever's key event (kAirBrakeEvent, 0 ... 16320) moves
  // the brakes; a value beyond the range counts as fully out. True when the
  // event was the lever's.
  bool ApplyKeyEvent(uint32_t event, uint32_t value);

  // Flies `seconds` (negative or not a number: none) and returns the host
  // variables at the end: the climb rate at the new position.
  HostValues Step(double seconds);
  HostValues Values() const;

  // The climb rate in m/s, and its parts: the air's vertical speed where
  // the glider is, and the glider's sink through the air.
  double ClimbRate() const { return landed_ ? 0.0 : Lift() - Sink(); }
  double Lift() const { return field_.LiftAt(state_.x, state_.y); }
  double Sink() const;

  const GliderState& state() const { return state_; }
  const ThermalField& field() const { return field_; }
  const GliderType& type() const { return type_; }
  bool landed() const { return landed_; }

 private:
  GliderType type_;
  ThermalField field_;
  GliderState state_;
  bool landed_ = false;
};

}  // namespace flight
