// The aircraft a panel flies: the value of every host variable (token) and
// what each key event the host understands does to them. One Aircraft is
// shared by every module of a panel and owned by whoever drives the panel
// (the preview's scene, a test); each Host serves its module and reads and
// changes the aircraft it was given. A Host made without one gets an
// aircraft of its own.
//
//   standin::Aircraft aircraft;
//   standin::Host altimeter(&aircraft), vario(&aircraft);
//   aircraft.Set(host_words::kClimbRateToken, 256.0);   // both modules read it
//   ... a click on the altimeter's knob sends 0x1015B: token 75 moves for all
//
// The key events the aircraft was sent are kept, in order, until taken
// (TakeKeyEvents), up to kKeptKeyEvents; later ones still act but are only
// counted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "frame/host_words.h"
#include "standin_host/barometric_setting.h"

namespace standin {

struct KeyEvent {
  uint32_t event = 0;
  uint32_t value = 0;
  bool operator==(const KeyEvent&) const = default;
};

// "0x1015B 1": the event in hex, its value in decimal.
std::string Describe(const KeyEvent& key);

class Aircraft {
 public:
  // A token's value: what was set last, else the host's default (the
  // standard pressure for the barometric setting, as token 75 holds it; 0
  // for the rest). Inline:
  // a double returned from another file comes back on the x87 stack, and
  // loading a signalling NaN there raises an exception the host's caller
  // may have unmasked.
  double Variable(uint32_t token) const {
    auto found = variables_.find(token);
    if (found != variables_.end()) return found->second;
    return token == host_words::kBarometricToken
               ? BarometricTokenFromHectopascals(host_words::kStandardPressure)
               : 0.0;
  }
  void Set(uint32_t token, double value) { variables_[token] = value; }
  // Every token set so far, by token.
  const std::map<uint32_t, double>& variables() const { return variables_; }

  // The position the air-brake lever sent last, 0 (in) ... 16320 (out).
  uint32_t air_brake_position() const { return air_brake_position_; }

  // A key event a module sent (SendKeyEvent): the air-brake position is
  // kept, each barometric step moves token 75 by one hPa per unit of the
  // value; other events change nothing. Every event is kept for
  // TakeKeyEvents.
  void OnKeyEvent(uint32_t event, uint32_t value);

  // The key events sent since the last call, in order.
  std::vector<KeyEvent> TakeKeyEvents();
  static constexpr size_t kKeptKeyEvents = 4096;
  uint64_t dropped_key_events() const { return dropped_key_events_; }

 private:
  std::map<uint32_t, double> variables_;
  uint32_t air_brake_position_ = 0;
  std::vector<KeyEvent> key_events_;
  uint64_t dropped_key_events_ = 0;
};

}  // namespace standin
