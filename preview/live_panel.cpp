#include "preview/live_panel.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "standin_host/barometric_setting.h"
#include "standin_host/native_path.h"

namespace preview {

namespace {

constexpr size_t kKeyEventsShown = 5;
constexpr int kMostUpdatesATick = 4;  // catching up after a stall, at most
constexpr double kClimbStep = 0.5;    // m/s
constexpr double kAltitudeStep = 50;  // metres or feet
constexpr double kAirspeedStep = 5;   // km/h
constexpr double kBaroStep = 1;       // hPa
constexpr double kSlowest = 1.0 / 16, kFastest = 16;

const char* const kHelp[] = {
    "Up/Down climb  PgUp/PgDn altitude  Left/Right airspeed  U units  [ ] baro  0 climb 0",
    "Space pause  . one update  + - trace speed  Home trace start  S save PNG  Esc quit",
};

}  // namespace

LivePanel::LivePanel(Scene& scene, LiveOptions options)
    : scene_(scene), options_(std::move(options)) {
  trace_time_ = TraceStart();
}

void LivePanel::Say(const std::string& line) const {
  if (options_.say) return options_.say(line);
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

void LivePanel::Fail(const std::string& message) {
  if (error_.empty()) error_ = message;
}

// --- The scene ---------------------------------------------------------------

std::optional<LivePanel::Grip> LivePanel::HotspotAt(int x, int y) const {
  const int index = scene_.GaugeAt(x, y);
  if (index < 0) return std::nullopt;
  int gx, gy;
  scene_.GaugePoint(index, x, y, &gx, &gy);
  const MouseRect* rect = scene_.gauges()[index]->host->HotspotAt(gx, gy);
  if (!rect) return std::nullopt;
  return Grip{index, rect};
}

// The key events the gauges sent since the last look, said and kept for
// the strip; a gauge that faulted ends the run.
void LivePanel::CheckScene() {
  for (const standin::KeyEvent& key : scene_.aircraft().TakeKeyEvents()) {
    const std::string text = standin::Describe(key);
    Say("key event " + text);
    key_events_.push_front(text);
    if (key_events_.size() > kKeyEventsShown) key_events_.pop_back();
  }
  if (auto trouble = scene_.Trouble()) Fail(*trouble);
}

// --- Mouse -------------------------------------------------------------------

void LivePanel::Deliver(uint32_t event) {
  if (!captured_ || !(captured_->rect->event_mask & event)) return;
  char bits[16];
  std::snprintf(bits, sizeof bits, "0x%08X", event);
  Say(std::string("mouse event ") + bits + " at " + std::to_string(pointer_x_) + "," +
      std::to_string(pointer_y_));
  int gx, gy;
  scene_.GaugePoint(captured_->gauge, pointer_x_, pointer_y_, &gx, &gy);
  scene_.gauges()[captured_->gauge]->host->CallHandler(captured_->rect->handler, gx, gy, event);
  CheckScene();
  if (event != kRepeat) ShowInput();
}

void LivePanel::PointerDown(int x, int y) {
  pointer_x_ = x;
  pointer_y_ = y;
  captured_ = HotspotAt(x, y);
  if (!captured_) return;
  held_updates_ = 0;
  Deliver(kPress);
}

void LivePanel::PointerMove(int x, int y, bool button) {
  if (!captured_ || !button || (x == pointer_x_ && y == pointer_y_)) return;
  pointer_x_ = x;
  pointer_y_ = y;
  held_updates_ = 0;
  Deliver(kDrag);
}

void LivePanel::PointerUp(int x, int y) {
  if (!captured_) return;
  pointer_x_ = x;
  pointer_y_ = y;
  Deliver(kRelease);
  captured_.reset();
}

// --- Keys --------------------------------------------------------------------

LivePanel::Reply LivePanel::OnKey(unsigned key) {
  switch (key) {
    case VK_UP: Add(kClimbToken, kClimbStep * host_words::kClimbRatePerMetrePerSecond); break;
    case VK_DOWN: Add(kClimbToken, -kClimbStep * host_words::kClimbRatePerMetrePerSecond); break;
    case VK_PRIOR: Add(kAltitudeToken, kAltitudeStep); break;
    case VK_NEXT: Add(kAltitudeToken, -kAltitudeStep); break;
    case VK_RIGHT: Add(kAirspeedToken, kAirspeedStep * host_words::kKnotsPerKmh); break;
    case VK_LEFT: Add(kAirspeedToken, -kAirspeedStep * host_words::kKnotsPerKmh); break;
    case VK_HOME: trace_time_ = TraceStart(); break;
    default: return Reply::kNothing;
  }
  ShowInput();
  return Pending();
}

LivePanel::Reply LivePanel::OnChar(unsigned c) {
  switch (c) {
    case '0': Set(kClimbToken, 0); break;
    case 'u': case 'U': {
      // The same height in the other unit.
      const double altitude = Variable(kAltitudeToken);
      const bool feet = Feet();
      Set(kUnitSystemToken, feet ? kMetres : kFeet);
      Set(kAltitudeToken, feet ? altitude * kMetresPerFoot : altitude / kMetresPerFoot);
      break;
    }
    case ']': Add(kBaroToken, kBaroStep); break;
    case '[': Add(kBaroToken, -kBaroStep); break;
    case ' ':
      paused_ = !paused_;
      if (!paused_) Restart(now_);
      break;
    case '.':
      paused_ = true;
      Update();
      break;
    case '+': case '=': speed_ = std::min(kFastest, speed_ * 2); break;
    case '-': speed_ = std::max(kSlowest, speed_ / 2); break;
    case 's': case 'S': WritePicture(); break;
    case 'q': case 'Q': case 27: return Reply::kClose;
    default: return Reply::kNothing;
  }
  // What changes a variable is drawn at once while paused; the clock's
  // keys and S change no picture.
  if (std::string_view(" .+=-sS").find(char(c)) == std::string_view::npos) ShowInput();
  return error_.empty() ? Pending() : Reply::kClose;
}

void LivePanel::WritePicture() {
  if (!frame_ || !options_.outputs) return;
  std::string name;
  do {
    char number[16];
    std::snprintf(number, sizeof number, "_%04d.png", ++pictures_);
    name = options_.picture_prefix + number;
  } while (GetFileAttributesW(standin::NativeWidePath(name).c_str()) != INVALID_FILE_ATTRIBUTES);
  // Written whole under a temporary name beside it, then renamed.
  if (auto failure = options_.outputs->Write(*frame_, name)) return Fail(failure->message);
  Say("wrote " + name + " (" + std::to_string(frame_->width()) + " x " +
      std::to_string(frame_->height()) + ")");
}

// --- Updates -----------------------------------------------------------------

// The updates count from now, so a pause is not caught up afterwards.
void LivePanel::Restart(double now) {
  start_ = now;
  updates_ = 0;
}

void LivePanel::Update() {
  if (!options_.trace.empty()) {
    scene_.Set(TraceAt(options_.trace, trace_time_));
    trace_time_ = std::min(trace_time_ + speed_ / options_.rate, TraceEnd());
  }
  if (captured_ && ++held_updates_ >= options_.rate / 2) Deliver(kRepeat);
  Draw();
}

void LivePanel::Draw() {
  bool changed = false;
  frame_ = &scene_.Frame(&changed);
  frame_changed_ |= changed;
  CheckScene();
}

LivePanel::Reply LivePanel::Pending() {
  if (!error_.empty()) return Reply::kClose;
  std::vector<std::string> lines = StatusLines();
  if (!frame_changed_ && lines == shown_lines_) return Reply::kNothing;
  frame_changed_ = false;
  shown_lines_ = std::move(lines);
  return Reply::kRedraw;
}

void LivePanel::Start(double now) {
  now_ = now;
  Restart(now);
  Update();
}

LivePanel::Reply LivePanel::OnTimer(double now) {
  now_ = now;
  if (options_.watch) {
    const std::vector<std::string> lines = options_.watch(now);
    for (const std::string& line : lines) Say(watched_ = line);
    if (!lines.empty()) ShowInput();
  }
  if (paused_) return Pending();
  const long long due = (long long)((now - start_) * options_.rate);
  int ran = 0;
  while (updates_ < due && ran < kMostUpdatesATick && error_.empty()) {
    Update();
    ++updates_;
    ++ran;
  }
  if (updates_ < due) updates_ = due;  // too far behind: drop the rest
  return Pending();
}

// --- The status strip --------------------------------------------------------

std::vector<std::string> LivePanel::StatusLines() const {
  const bool feet = Feet();
  const double knots = Variable(kAirspeedToken);
  char line[256];
  std::vector<std::string> lines;
  std::snprintf(line, sizeof line,
                "climb %+.2f m/s   altitude %.0f %s   reference %.0f m   baro %.2f hPa   "
                "airspeed %.1f kt = %.0f km/h",
                Variable(kClimbToken) / host_words::kClimbRatePerMetrePerSecond,
                Variable(kAltitudeToken), feet ? "ft (units feet)" : "m (units metres)",
                Variable(kReferenceToken) / host_words::kReferencePerMetre,
                standin::HectopascalsFromBarometricToken(Variable(kBaroToken)),
                knots, knots / host_words::kKnotsPerKmh);
  lines.push_back(line);
  std::string timing = (paused_ ? "paused" : "running") + std::string(" at ");
  std::snprintf(line, sizeof line, "%g updates/s", options_.rate);
  timing += line;
  if (!options_.trace.empty()) {
    std::snprintf(line, sizeof line, "   trace %.2f of %.2f s, x%g%s", trace_time_, TraceEnd(),
                  speed_, trace_time_ >= TraceEnd() ? ", at its end" : "");
    timing += line;
  }
  lines.push_back(timing);
  std::string keys = "key events sent:";
  if (key_events_.empty()) keys += " none yet";
  for (const std::string& key : key_events_) keys += "  " + key;
  lines.push_back(keys);
  if (options_.watch)
    lines.push_back("watch: " + (watched_.empty() ? "each module reloaded when its file changes"
                                                  : watched_));
  for (const char* help : kHelp) lines.push_back(help);
  return lines;
}

}  // namespace preview
