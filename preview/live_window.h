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
//   Space            pause / go on (the updates and the trace with them)
//   .                one update (and pause)        Home  trace: from the start
//   + / -            trace twice / half as fast
//   S                writes the frame as a PNG     Esc, Q  closes the window
//
// The window prints one line on stdout for every key event a gauge sends
// ("key event 0x100FA 8160"), for every mouse event delivered and for every
// picture written, and shows the variables and the last key events in a
// status strip beneath the panel. A key event's effect on the host's
// variables (the barometric setting) reaches every gauge of the panel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "preview/output_file.h"
#include "preview/scene.h"
#include "preview/trace_file.h"
#include "preview/variables.h"

namespace preview {

// Mouse event bits the window sends.
inline constexpr uint32_t kPress = 0x20000000;
inline constexpr uint32_t kDrag = 0x00800000;
inline constexpr uint32_t kRepeat = 0x00200000;
inline constexpr uint32_t kRelease = 0x00020000;

struct LiveOptions {
  std::string title;             // the window's title, after "gauge-preview: "
  double rate = 18;              // updates per second
  std::vector<TraceRow> trace;   // played in real time when not empty
  std::string picture_prefix;    // S writes PREFIX_0001.png, PREFIX_0002.png, ...
  const Outputs* outputs = nullptr;  // writes them, never over an input
};

class LiveWindow {
 public:
  LiveWindow(Scene& scene, LiveOptions options);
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
