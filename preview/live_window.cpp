#include "preview/live_window.h"

#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>

#include "preview/wine_display.h"
#include "standin_host/native_path.h"

namespace preview {

namespace {

constexpr char kClassName[] = "GaugePreviewLiveWindow";
constexpr UINT_PTR kTimerId = 1;
constexpr int kMinimumWidth = 640;  // wide enough for the status strip's lines
constexpr int kLineHeight = 16;
constexpr int kStatusLines = 5;
constexpr int kStripHeight = kStatusLines * kLineHeight + 8;
constexpr int kKeyEventsShown = 5;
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

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

struct KeyEvent {
  uint32_t event = 0;
  uint32_t value = 0;
};

// A hotspot of one gauge of the panel.
struct Grip {
  int gauge = -1;
  const MouseRect* rect = nullptr;
};

// The panel's picture into the window's pixels (blue, green, red, unused;
// `width` x `height`, top row first). The panel is opaque, so its colours
// are the plain ones whatever their premultiplication.
void Blit(const draw::Canvas& picture, uint8_t* to, int width, int height) {
  auto byte = [](float channel) {
    return uint8_t(std::clamp(int(channel * 255.0f + 0.5f), 0, 255));
  };
  const int w = std::min(width, picture.width()), h = std::min(height, picture.height());
  for (int y = 0; y < h; ++y) {
    uint8_t* row = to + size_t(y) * width * 4;
    for (int x = 0; x < w; ++x, row += 4) {
      const draw::Colour c = picture.At(x, y);
      row[0] = byte(c.b);
      row[1] = byte(c.g);
      row[2] = byte(c.r);
      row[3] = 0;
    }
  }
}

}  // namespace

struct LiveWindow::State {
  Scene& scene;
  LiveOptions options;
  HWND window = nullptr;
  HDC memory = nullptr;  // the back buffer: panel picture and status strip
  HBITMAP bitmap = nullptr;
  HGDIOBJ old_bitmap = nullptr;
  uint8_t* bits = nullptr;  // its pixels, blue-green-red-unused, top row first
  int width = 0, height = 0;
  draw::Canvas picture;
  const draw::Canvas* frame = nullptr;  // the last picture, once there is one

  // Timing: updates run by the clock, `rate` a second.
  LARGE_INTEGER frequency{}, start{};
  long long updates = 0;
  bool paused = false;
  // The trace's clock, in trace seconds.
  double trace_time = 0, speed = 1;

  // The hotspot the left button pressed, while the button is held.
  std::optional<Grip> captured;
  int pointer_x = 0, pointer_y = 0;
  long long held_updates = 0;

  std::deque<std::string> key_events;  // newest first
  int pictures = 0;
  std::string error;

  State(Scene& s, LiveOptions o) : scene(s), options(std::move(o)) {
    if (!options.trace.empty()) trace_time = options.trace.front().time;
  }

  // --- The scene -----------------------------------------------------------

  // The variables as the hosts hold them (every gauge's host the same).
  double Variable(uint32_t token) const {
    for (const auto& gauge : scene.gauges())
      if (gauge->live) return gauge->host->Variable(token);
    return 0;
  }
  void Set(uint32_t token, double value) { scene.Set({{token, value}}); }

  // A panel pixel in gauge `index`'s own on-screen pixels; a gauge drawn to
  // another height than its own is stretched, and so is the point.
  void GaugePoint(int index, int x, int y, int* gx, int* gy) const {
    const SceneGauge& gauge = *scene.gauges()[index];
    const int own_height = gauge.renderer->height();
    *gx = x - gauge.left;
    *gy = gauge.height == own_height
              ? y - gauge.top
              : int(std::floor((y - gauge.top) * double(own_height) / gauge.height));
  }
  std::optional<Grip> HotspotAt(int x, int y) const {
    const int index = scene.GaugeAt(x, y);
    if (index < 0) return std::nullopt;
    int gx, gy;
    GaugePoint(index, x, y, &gx, &gy);
    const MouseRect* rect = scene.gauges()[index]->host->HotspotAt(gx, gy);
    if (!rect) return std::nullopt;
    return Grip{index, rect};
  }
  void Send(const Grip& grip, int x, int y, uint32_t event) {
    int gx, gy;
    GaugePoint(grip.gauge, x, y, &gx, &gy);
    standin::Host& host = *scene.gauges()[grip.gauge]->host;
    host.CallHandler(grip.rect->handler, gx, gy, event);
  }

  // The key events the gauges sent since the last call, in order; the
  // barometric setting a key event changes in its gauge's host is passed
  // to the rest.
  std::vector<KeyEvent> TakeKeyEvents() {
    std::vector<KeyEvent> events;
    for (const auto& gauge : scene.gauges()) {
      if (!gauge->live) continue;
      standin::Host& host = *gauge->host;
      for (const standin::ServiceCall& call : host.calls()) {
        if (call.slot != layout::kSlotSendKeyEvent || call.args.size() < 2) continue;
        events.push_back({call.args[0], call.args[1]});
        if (call.args[0] == standin::kBarometricRightEvent ||
            call.args[0] == standin::kBarometricLeftEvent)
          Set(kBaroToken, host.Variable(kBaroToken));
      }
      host.ClearCalls();  // else the record grows for as long as the window runs
    }
    return events;
  }

  void Fail(const std::string& message) {
    if (error.empty()) error = message;
    if (window) DestroyWindow(window);
  }

  void CheckScene() {
    for (const KeyEvent& key : TakeKeyEvents()) {
      const std::string text = Hex(key.event) + " " + std::to_string(key.value);
      Say("key event " + text);
      key_events.push_front(text);
      if (key_events.size() > kKeyEventsShown) key_events.pop_back();
    }
    if (auto trouble = scene.Trouble()) Fail(*trouble);
  }

  // --- Mouse ---------------------------------------------------------------

  void Deliver(uint32_t event) {
    if (!captured || !(captured->rect->event_mask & event)) return;
    char bits[16];
    std::snprintf(bits, sizeof bits, "0x%08X", event);
    Say(std::string("mouse event ") + bits + " at " + std::to_string(pointer_x) + "," +
        std::to_string(pointer_y));
    Send(*captured, pointer_x, pointer_y, event);
    CheckScene();
  }

  void OnButtonDown(int x, int y) {
    pointer_x = x;
    pointer_y = y;
    captured = HotspotAt(x, y);
    if (!captured) return;
    SetCapture(window);
    held_updates = 0;
    Deliver(kPress);
  }
  void OnMove(int x, int y, bool button) {
    if (!captured || !button || (x == pointer_x && y == pointer_y)) return;
    pointer_x = x;
    pointer_y = y;
    held_updates = 0;
    Deliver(kDrag);
  }
  void OnButtonUp(int x, int y) {
    if (!captured) return;
    pointer_x = x;
    pointer_y = y;
    Deliver(kRelease);
    captured.reset();
    ReleaseCapture();
  }

  // --- Keys ----------------------------------------------------------------

  bool Feet() const { return Variable(kUnitSystemToken) == kFeet; }

  void Add(uint32_t token, double step) { Set(token, Variable(token) + step); }

  void OnKey(WPARAM key) {
    switch (key) {
      case VK_UP: Add(kClimbToken, kClimbStep * 256); break;
      case VK_DOWN: Add(kClimbToken, -kClimbStep * 256); break;
      case VK_PRIOR: Add(kAltitudeToken, kAltitudeStep); break;
      case VK_NEXT: Add(kAltitudeToken, -kAltitudeStep); break;
      case VK_RIGHT: Add(kAirspeedToken, kAirspeedStep / kKmhPerKnot); break;
      case VK_LEFT: Add(kAirspeedToken, -kAirspeedStep / kKmhPerKnot); break;
      case VK_HOME: trace_time = TraceStart(); break;
      default: return;
    }
    Draw();
  }

  void OnChar(WPARAM c) {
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
        paused = !paused;
        if (!paused) Restart();
        break;
      case '.':
        paused = true;
        Update();
        break;
      case '+': case '=': speed = std::min(kFastest, speed * 2); break;
      case '-': speed = std::max(kSlowest, speed / 2); break;
      case 's': case 'S': WritePicture(); break;
      case 'q': case 'Q': case 27: DestroyWindow(window); return;
      default: return;
    }
    Draw();
  }

  void WritePicture() {
    if (!frame) return;
    std::string name;
    do {
      char number[16];
      std::snprintf(number, sizeof number, "_%04d.png", ++pictures);
      name = options.picture_prefix + number;
    } while (GetFileAttributesW(standin::NativeWidePath(name).c_str()) != INVALID_FILE_ATTRIBUTES);
    // Written whole under a temporary name beside it, then renamed.
    if (auto failure = options.outputs->Write(*frame, name)) return Fail(failure->message);
    Say("wrote " + name + " (" + std::to_string(frame->width()) + " x " +
        std::to_string(frame->height()) + ")");
  }

  // --- Updates -------------------------------------------------------------

  double TraceStart() const { return options.trace.empty() ? 0 : options.trace.front().time; }
  double TraceEnd() const { return options.trace.empty() ? 0 : options.trace.back().time; }

  // The updates count from now, so a pause is not caught up afterwards.
  void Restart() {
    QueryPerformanceCounter(&start);
    updates = 0;
  }

  void Update() {
    if (!options.trace.empty()) {
      scene.Set(TraceAt(options.trace, trace_time));
      trace_time = std::min(trace_time + speed / options.rate, TraceEnd());
    }
    if (captured && ++held_updates >= options.rate / 2) Deliver(kRepeat);
    picture = scene.Render();
    frame = &picture;
    CheckScene();
  }

  void OnTimer() {
    if (paused) return;
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const long long due =
        (long long)(double(now.QuadPart - start.QuadPart) / frequency.QuadPart * options.rate);
    int ran = 0;
    while (updates < due && ran < kMostUpdatesATick && window) {
      Update();
      ++updates;
      ++ran;
    }
    if (updates < due) updates = due;  // too far behind: drop the rest
    if (ran) Draw();
  }

  // --- Drawing -------------------------------------------------------------

  std::vector<std::string> StatusLines() const {
    const bool feet = Feet();
    const double knots = Variable(kAirspeedToken);
    char line[256];
    std::vector<std::string> lines;
    std::snprintf(line, sizeof line,
                  "climb %+.2f m/s   altitude %.0f %s   reference %.0f m   baro %.2f hPa   "
                  "airspeed %.1f kt = %.0f km/h",
                  Variable(kClimbToken) / 256, Variable(kAltitudeToken),
                  feet ? "ft (units feet)" : "m (units metres)",
                  Variable(kReferenceToken) / 256,
                  standin::HectopascalsFromBarometricToken(Variable(kBaroToken)), knots,
                  knots * kKmhPerKnot);
    lines.push_back(line);
    std::string timing = (paused ? "paused" : "running") + std::string(" at ");
    std::snprintf(line, sizeof line, "%g updates/s", options.rate);
    timing += line;
    if (!options.trace.empty()) {
      std::snprintf(line, sizeof line, "   trace %.2f of %.2f s, x%g%s", trace_time, TraceEnd(),
                    speed, trace_time >= TraceEnd() ? ", at its end" : "");
      timing += line;
    }
    lines.push_back(timing);
    std::string keys = "key events sent:";
    if (key_events.empty()) keys += " none yet";
    for (const std::string& key : key_events) keys += "  " + key;
    lines.push_back(keys);
    for (const char* help : kHelp) lines.push_back(help);
    return lines;
  }

  void Draw() {
    if (!memory || !window) return;
    // The panel picture, converted to the window's pixel order.
    std::fill(bits, bits + size_t(width) * height * 4, uint8_t(24));
    if (frame) Blit(*frame, bits, width, height);
    GdiFlush();
    const int top = height - kStripHeight;
    RECT strip{0, top, width, height};
    HBRUSH brush = CreateSolidBrush(RGB(30, 31, 33));
    FillRect(memory, &strip, brush);
    DeleteObject(brush);
    SetBkMode(memory, TRANSPARENT);
    SetTextColor(memory, RGB(220, 220, 210));
    HGDIOBJ old_font = SelectObject(memory, GetStockObject(DEFAULT_GUI_FONT));
    int y = top + 4;
    for (const std::string& line : StatusLines()) {
      TextOutA(memory, 6, y, line.c_str(), int(line.size()));
      y += kLineHeight;
    }
    SelectObject(memory, old_font);
    GdiFlush();
    InvalidateRect(window, nullptr, FALSE);
  }

  void OnPaint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
    EndPaint(window, &paint);
  }

  bool MakeBackBuffer() {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HDC screen = GetDC(nullptr);
    memory = CreateCompatibleDC(screen);
    bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (!memory || !bitmap) return false;
    bits = static_cast<uint8_t*>(pixels);
    old_bitmap = SelectObject(memory, bitmap);
    return true;
  }

  ~State() {
    if (memory) {
      SelectObject(memory, old_bitmap);
      DeleteDC(memory);
    }
    if (bitmap) DeleteObject(bitmap);
  }
};

namespace {

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  auto* state = reinterpret_cast<LiveWindow::State*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (message == WM_NCCREATE) {
    state = static_cast<LiveWindow::State*>(reinterpret_cast<CREATESTRUCTA*>(l)->lpCreateParams);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    state->window = window;
  }
  if (!state) return DefWindowProcA(window, message, w, l);
  switch (message) {
    case WM_TIMER: state->OnTimer(); return 0;
    case WM_PAINT: state->OnPaint(); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN: state->OnButtonDown(GET_X_LPARAM(l), GET_Y_LPARAM(l)); return 0;
    case WM_MOUSEMOVE:
      state->OnMove(GET_X_LPARAM(l), GET_Y_LPARAM(l), w & MK_LBUTTON);
      return 0;
    case WM_LBUTTONUP: state->OnButtonUp(GET_X_LPARAM(l), GET_Y_LPARAM(l)); return 0;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(l) != window) state->captured.reset();
      return 0;
    case WM_KEYDOWN: state->OnKey(w); return 0;
    case WM_CHAR: state->OnChar(w); return 0;
    case WM_DESTROY:
      KillTimer(window, kTimerId);
      state->window = nullptr;
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(window, message, w, l);
}

// Under Wine a window needs an X display; without one Wine makes windows
// that nobody sees. Windows itself always has its display.
bool NoDisplayUnderWine() {
  const bool wine = GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
  char display[256];
  return wine && GetEnvironmentVariableA("DISPLAY", display, sizeof display) == 0 &&
         GetEnvironmentVariableA("WAYLAND_DISPLAY", display, sizeof display) == 0;
}

}  // namespace

LiveWindow::LiveWindow(Scene& scene, LiveOptions options)
    : state_(new State(scene, std::move(options))) {}

LiveWindow::~LiveWindow() { delete state_; }

int LiveWindow::Run(std::string* error) {
  State& s = *state_;
  if (NoDisplayUnderWine()) {
    *error = "no display to open the window on (DISPLAY is not set)";
    return 1;
  }
  if (auto problem = DisplayProblem()) {  // preview/wine_display.h
    *error = *problem;
    return 1;
  }
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA window_class{};
  window_class.lpfnWndProc = WindowProcedure;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursor(nullptr, IDC_ARROW);
  window_class.lpszClassName = kClassName;
  RegisterClassA(&window_class);

  s.width = std::max(kMinimumWidth, s.scene.width());
  s.height = s.scene.height() + kStripHeight;
  if (!s.MakeBackBuffer()) {
    *error = "cannot make the window's picture buffer";
    return 1;
  }
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  RECT frame{0, 0, s.width, s.height};
  AdjustWindowRect(&frame, style, FALSE);
  const std::string title = "gauge-preview: " + s.options.title;
  CreateWindowExA(0, kClassName, title.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                  frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance,
                  &s);
  if (!s.window) {
    *error = "cannot open a window (is there a display?)";
    return 1;
  }
  QueryPerformanceFrequency(&s.frequency);
  s.Restart();
  s.Update();  // the first picture before the window shows
  if (!s.error.empty()) {
    *error = s.error;
    return 1;
  }
  s.Draw();
  ShowWindow(s.window, SW_SHOW);
  SetTimer(s.window, kTimerId, std::max(1, int(500 / s.options.rate)), nullptr);
  Say("window " + std::to_string(s.width) + " x " + std::to_string(s.height) + ", panel " +
      std::to_string(s.scene.width()) + " x " + std::to_string(s.scene.height()));

  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  if (!s.error.empty()) {
    *error = s.error;
    return 1;
  }
  Say("window closed");
  return 0;
}

}  // namespace preview
