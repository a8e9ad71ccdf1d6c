// The preview's live window: a Win32 window that shows a panel of loaded
// gauges, redraws at the host's update rate and takes the mouse and keys.
//
//   preview::LiveWindow window(scene, {.title = "vario10", .rate = 18});
//   int status = window.Run(&error);   // returns when the window closes
//
// Every tick of the update timer runs one update of the panel (the gauges'
// update routines, then one round of value callbacks) and draws it; a
// trace, when given, sets the variables for the tick's moment first.
//
// Mouse. The left button goes to the hotspot under the pointer through the
// gauge's mouse list, as the host delivers mouse events. The event bits:
//   kPress     0x20000000  left button pressed
//   kDrag      0x00800000  pointer moved with the left button held
//   kRepeat    0x00200000  left button held still, every update after half
//                          a second
//   kRelease   0x00020000  left button released
// A hotspot gets only the events its event mask takes. The hotspot the
// press hit keeps the pointer until the release: drag, repeat and release
// go to it even when the pointer has left it (positions then lie outside
// its gauge), so the lever's knob follows a drag to its ends.
//
// Keys (see kHelp in the .cpp for the strip's summary):
//   Up / Down        climb rate +/- 0.5 m/s        0  climb rate 0
//   PgUp / PgDn      altitude +/- 50 m (or feet)   U  units metres <-> feet
//   Right / Left     airspeed +/- 5 km/h           ] / [  baro +/- 1 hPa
//   Space            trace: pause / play           .  trace: one update
//   + / -            trace: twice / half as fast   Home  trace: from the start
//   S                writes the frame as a PNG     Esc, Q  closes the window
//
// The window prints one line on stdout for every key event a gauge sends
// ("key event 0x100FA 8160"), for every mouse event delivered and for every
// picture written, and shows the variables and the last key events in a
// status strip beneath the panel.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "preview/trace_file.h"
#include "preview/variables.h"
#include "standin_host/draw/canvas.h"

namespace preview {

// Mouse event bits the window sends.
inline constexpr uint32_t kPress = 0x20000000;
inline constexpr uint32_t kDrag = 0x00800000;
inline constexpr uint32_t kRepeat = 0x00200000;
inline constexpr uint32_t kRelease = 0x00020000;

struct KeyEvent {
  uint32_t event = 0;
  uint32_t value = 0;
};

// What the window shows and drives: gauges at positions on a panel.
class LiveScene {
 public:
  virtual ~LiveScene() = default;
  virtual int width() const = 0;   // the panel's size in screen pixels
  virtual int height() const = 0;
  virtual void Set(uint32_t token, double value) = 0;
  virtual double Variable(uint32_t token) const = 0;
  // The hotspot under a panel pixel as a handle that stays valid while the
  // scene lives, with the events it takes; nothing when none is there.
  struct Hotspot {
    int gauge = -1;
    const void* rect = nullptr;
    uint32_t event_mask = 0;
  };
  virtual std::optional<Hotspot> HotspotAt(int x, int y) const = 0;
  // Calls the hotspot's handler with a panel pixel and the event bits.
  virtual void Send(const Hotspot& hotspot, int x, int y, uint32_t event) = 0;
  // One update: update routines, value callbacks, and the picture.
  virtual const draw::Canvas& Step() = 0;
  // Key events the gauges sent since the last call, in order.
  virtual std::vector<KeyEvent> TakeKeyEvents() = 0;
  // A fault inside a gauge or a mouse list the host refused, once there is
  // one: the window closes and reports it.
  virtual std::optional<std::string> Trouble() const = 0;
};

struct LiveOptions {
  std::string title;             // the window's title, after "gauge-preview: "
  double rate = 18;              // updates per second
  std::vector<TraceRow> trace;   // played in real time when not empty
  std::string picture_prefix;    // S writes PREFIX_0001.png, PREFIX_0002.png, ...
};

class LiveWindow {
 public:
  LiveWindow(LiveScene& scene, LiveOptions options);
  ~LiveWindow();
  LiveWindow(const LiveWindow&) = delete;
  LiveWindow& operator=(const LiveWindow&) = delete;

  // Opens the window and runs until it is closed: 0, or 1 with a message
  // when the window cannot be made, a gauge faulted or a picture could
  // not be written.
  int Run(std::string* error);

  struct State;  // the window's own, in the .cpp

 private:
  State* state_;
};

}  // namespace preview
