#include "standin_host/aircraft.h"

#include <cstdio>

namespace standin {

using namespace host_words;

std::string Describe(const KeyEvent& key) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%X %u", unsigned(key.event), unsigned(key.value));
  return text;
}

void Aircraft::OnKeyEvent(uint32_t event, uint32_t value) {
  if (event == kAirBrakeEvent) air_brake_position_ = value;
  if (event == kBarometricUpEvent)
    Set(kBarometricToken, Variable(kBarometricToken) + kBarometricStep * value);
  if (event == kBarometricDownEvent)
    Set(kBarometricToken, Variable(kBarometricToken) - kBarometricStep * value);
  if (key_events_.size() < kKeptKeyEvents)
    key_events_.push_back({event, value});
  else
    ++dropped_key_events_;
}

std::vector<KeyEvent> Aircraft::TakeKeyEvents() {
  std::vector<KeyEvent> events;
  events.swap(key_events_);
  dropped_key_events_ = 0;
  return events;
}

}  // namespace standin
