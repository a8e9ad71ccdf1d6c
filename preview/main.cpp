// gauge_preview: draws gauge modules as the simulator would show them and
// writes PNG pictures.
//
//   gauge_preview MODULE.gau [options] -o PICTURE.png
//   gauge_preview MODULE.gau --trace FLIGHT.csv [options] -o PREFIX
//   gauge_preview --panel MODULE.gau... | --panel DIR [options] -o PICTURE.png
//   gauge_preview --panel-cfg PANEL.cfg [--gauges DIR] [--panel-window N] [options] -o ...
//   gauge_preview MODULE.gau | --panel ... | --panel-cfg ... --window [options] [-o PREFIX]
//
// Each module is loaded into its own stand-in host, installed and
// initialised, all of them live at once (preview/scene.h); then the
// variables and clicks run in the order given, the value callbacks are
// called --updates times (the last call is the one drawn) and the picture
// is composed from the modules' own elements and bitmaps.
//
// Options:
//   --set NAME=VALUE  a host variable in a pilot's units: climb (m/s),
//                     altitude (metres, or feet with units=feet), units
//                     (metres or feet), reference (metres), baro (hPa),
//                     airspeed (knots, or with km/h after the number), or a
//                     token by number (65=256). Repeatable.
//   --width PIXELS    on-screen width of the gauge or panel (default: its
//                     design width)
//   --click X,Y[,EVENT]  a mouse event at an on-screen point, through the
//                     installed mouse list's hit test (EVENT default
//                     0x20000000). Repeatable.
//   --updates N       callback rounds before the picture (default 54, the
//                     variometer's whole averaging window)
//   --no-scale        plain panel beneath transparent faces instead of a
//                     scale printed from the calibration table
//   --outlines        the mouse list's groups (yellow) and hotspots (cyan)
//   --whole-sprites   sprites without their window bitmap (the whole disk)
//   --trace FILE      a flight trace: CSV with a header row naming "time"
//                     (seconds, never going back) first and any of the
//                     variable names above. Callback rounds run --rate times
//                     a second with the variables interpolated between rows;
//                     a frame at each row (or --fps a second) is written as
//                     PREFIX_0001.png ... with a contact sheet PREFIX_sheet.png
//   --rate N          callback rounds a second along a trace (default 18)
//   --fps N           trace frames a second instead of one a row
//   --panel           the modules side by side (a folder stands for its four
//                     modules) in one picture; --width is the whole panel's,
//                     clicks go to the gauge under the point
//   --panel-cfg FILE  window --panel-window (default 0) of a panel.cfg: its
//                     bitmap with every gauge line's module from --gauges
//                     (default: the build's modules folder beside this
//                     program's); a line that cannot be served is drawn as
//                     an outline and named on stderr
//   --window          a live window instead of pictures: the module or panel
//                     updated --rate times a second, taking the mouse and
//                     keys (preview/live_window.h); a trace plays in real
//                     time; S writes PREFIX_0001.png, ... (PREFIX from -o,
//                     else the window's name)
//   -o FILE           the picture to write (a trace: the prefix)
//
// Paths may be Unix paths when it runs under Wine. Exit status 0; 1 with
// one message on stderr when something cannot be done; 2 on a usage error.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "preview/live_window.h"
#include "preview/scene.h"
#include "preview/trace_file.h"
#include "preview/variables.h"
#include "standin_host/draw/png.h"
#include "standin_host/host.h"
#include "standin_host/native_path.h"

namespace {

using preview::TokenValue;

constexpr int kDefaultUpdates = 54;
constexpr double kDefaultRate = 18.0;  // the simulator's panel updates a second
constexpr uint32_t kDefaultEvent = 0x20000000;
const char* const kPanelModules[] = {"airspeed160", "vario10", "altimeterkm", "airbrakelever"};

struct Failure {
  std::string message;
  int status = 1;
};

// A step of the command line that runs once the gauge is installed.
struct Action {
  std::vector<TokenValue> set;  // empty for a click
  int x = 0, y = 0;
  uint32_t event = kDefaultEvent;
};

struct Options {
  std::vector<std::string> modules;
  std::vector<Action> actions;
  std::string output;
  std::string trace;
  int width = 0;
  int updates = kDefaultUpdates;
  bool printed_scale = true;
  bool outlines = false;
  bool whole_sprites = false;
  bool panel = false;
  std::string panel_cfg;
  std::string gauges;  // folder of a panel.cfg's modules; empty: the build's
  int panel_window = 0;
  double rate = kDefaultRate;  // callback rounds a second along a trace
  double fps = 0.0;    // trace frames a second; 0: one at each row
  bool window = false;
  bool updates_given = false;
};

using standin::NativePath;

bool IsDirectory(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(NativePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A plain decimal number within [low, high]: digits with at most one point
// and an optional minus ("12", "-0.5"); no exponent, hexadecimal, "inf",
// plus sign or space.
bool Decimal(const std::string& text, double low, double high, double* value) {
  size_t i = text.size() > 1 && text[0] == '-' ? 1 : 0;
  const size_t point = text.find('.');
  size_t digits = 0;
  for (size_t j = i; j < text.size(); ++j) {
    if (j == point) continue;
    if (text[j] < '0' || text[j] > '9') return false;
    ++digits;
  }
  if (digits == 0 || text.size() > 32) return false;
  *value = std::strtod(text.c_str(), nullptr);
  return std::isfinite(*value) && *value >= low && *value <= high;
}

// The build's modules folder: ../modules beside the program's own folder.
std::string BuildModulesFolder() {
  char program[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, program, sizeof program);
  std::string folder(program, n);
  folder.resize(folder.find_last_of("\\/") + 1);
  char full[MAX_PATH];
  const DWORD m = GetFullPathNameA((folder + "..\\modules").c_str(), sizeof full, full, nullptr);
  return m > 0 && m < sizeof full ? std::string(full, m) : folder + "..\\modules";
}

std::optional<Failure> ParseCommandLine(int argc, char** argv, Options* options) {
  auto usage = [](const std::string& message) {
    return Failure{message + " (run gauge_preview without arguments for its usage)", 2};
  };
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "--no-scale") { options->printed_scale = false; continue; }
    if (arg == "--outlines") { options->outlines = true; continue; }
    if (arg == "--whole-sprites") { options->whole_sprites = true; continue; }
    if (arg == "--panel") { options->panel = true; continue; }
    if (arg == "--window") { options->window = true; continue; }
    if (arg.rfind("-", 0) != 0) { options->modules.push_back(arg); continue; }
    const char* value = next();
    if (!value) return usage(arg + " needs a value");
    double number = 0;
    if (arg == "-o") {
      options->output = value;
    } else if (arg == "--trace") {
      options->trace = value;
    } else if (arg == "--width") {
      if (!preview::ParseNumber(value, &number) || number < 1 || number > 8192 ||
          number != int(number))
        return usage(std::string("--width must be a whole number of pixels, not '") + value + "'");
      options->width = int(number);
    } else if (arg == "--updates") {
      if (!preview::ParseNumber(value, &number) || number < 1 || number != int(number))
        return usage(std::string("--updates must be a whole number of at least 1, not '") +
                     value + "'");
      options->updates = int(number);
      options->updates_given = true;
    } else if (arg == "--panel-cfg") {
      options->panel_cfg = value;
    } else if (arg == "--gauges") {
      options->gauges = value;
    } else if (arg == "--panel-window") {
      if (!Decimal(value, 0, 99, &number) || number != int(number))
        return usage(std::string("--panel-window must be a window number, 0 to 99, not '") +
                     value + "'");
      options->panel_window = int(number);
    } else if (arg == "--rate") {
      if (!Decimal(value, 1, 1000, &number))
        return usage(std::string("--rate must be updates a second, 1 to 1000, not '") + value +
                     "'");
      options->rate = number;
    } else if (arg == "--fps") {
      if (!Decimal(value, 0.01, 1000, &number))
        return usage(std::string("--fps must be frames a second, 0.01 to 1000, not '") + value +
                     "'");
      options->fps = number;
    } else if (arg == "--set") {
      std::string name, text, error;
      Action action;
      if (!preview::SplitAssignment(value, &name, &text))
        return usage(std::string("--set needs NAME=VALUE, not '") + value + "'");
      if (!preview::ToTokens(name, text, &action.set, &error)) return Failure{error};
      options->actions.push_back(action);
    } else if (arg == "--click") {
      Action action;
      char tail = 0;
      const int n = std::sscanf(value, "%d,%d,%i%c", &action.x, &action.y,
                                reinterpret_cast<int*>(&action.event), &tail);
      if (n != 2 && n != 3)
        return usage(std::string("--click needs X,Y or X,Y,EVENT, not '") + value + "'");
      options->actions.push_back(action);
    } else {
      return usage("unknown option " + arg);
    }
  }
  if (!options->panel_cfg.empty() && (options->panel || !options->modules.empty()))
    return usage("--panel-cfg draws its own modules: give no module and no --panel");
  if (options->panel_cfg.empty() && (!options->gauges.empty() || options->panel_window))
    return usage("--gauges and --panel-window go with --panel-cfg");
  if (options->panel_cfg.empty() && options->modules.empty()) return usage("no module given");
  if (options->window && (options->fps > 0 || options->updates_given))
    return usage("--fps and --updates are for pictures, not --window");
  if (options->trace.empty() && !options->window &&
      (options->fps > 0 || options->rate != kDefaultRate))
    return usage("--rate and --fps go with --trace");
  if (options->output.empty() && !options->window) return usage("no output given (-o FILE)");
  if (!options->panel && options->modules.size() > 1)
    return usage("more than one module given without --panel");
  if (options->panel) {
    std::vector<std::string> modules;
    for (const std::string& module : options->modules) {
      if (!IsDirectory(module)) {
        modules.push_back(module);
        continue;
      }
      for (const char* name : kPanelModules) modules.push_back(module + "/" + name + ".gau");
    }
    options->modules = modules;
  }
  return std::nullopt;
}

std::optional<Failure> Write(const draw::Canvas& canvas, const std::string& path) {
  std::string error;
  if (!draw::WritePng(canvas, NativePath(path), &error)) {
    if (error.rfind(NativePath(path), 0) == 0) error.replace(0, NativePath(path).size(), path);
    return Failure{error};
  }
  std::printf("wrote %s (%d x %d)\n", path.c_str(), canvas.width(), canvas.height());
  return std::nullopt;
}

// The scene the command line names, with its variables and clicks applied
// in the order given.
std::optional<Failure> Build(const Options& options, std::unique_ptr<preview::Scene>* scene) {
  const preview::SceneOptions scene_options{.width = options.width,
                                            .printed_scale = options.printed_scale,
                                            .outlines = options.outlines,
                                            .whole_sprites = options.whole_sprites};
  std::string error;
  std::vector<std::string> warnings;
  if (!options.panel_cfg.empty())
    *scene = preview::Scene::OfPanelWindow(
        options.panel_cfg, options.gauges.empty() ? BuildModulesFolder() : options.gauges,
        options.panel_window, scene_options, &error, &warnings);
  else if (options.panel)
    *scene = preview::Scene::SideBySide(options.modules, scene_options, &error);
  else
    *scene = preview::Scene::OfModule(options.modules[0], scene_options, &error);
  if (!*scene) return Failure{error};
  // A gauge line that cannot be served is drawn as an outline; the rest goes on.
  for (const std::string& warning : warnings) std::fprintf(stderr, "gauge_preview: %s\n", warning.c_str());
  for (const Action& action : options.actions) {
    if (action.set.empty()) {
      int index = -1;
      if (!(*scene)->Click(action.x, action.y, action.event, &index))
        std::printf("%s: click %d,%d: no hotspot there\n",
                    index < 0 ? "panel" : (*scene)->gauges()[index]->name.c_str(), action.x,
                    action.y);
    }
    (*scene)->Set(action.set);
  }
  return std::nullopt;
}

// `rounds` callback rounds, the last one drawn.
std::optional<Failure> Picture(const Options& options) {
  std::unique_ptr<preview::Scene> scene;
  if (auto failure = Build(options, &scene)) return failure;
  for (int i = 1; i < options.updates; ++i) scene->Update();
  const draw::Canvas picture = scene->Render();
  if (auto trouble = scene->Trouble()) return Failure{*trouble};
  return Write(picture, options.output);
}

// The round, from 0 at `start`, that a frame at `time` shows when rounds
// run `rate` times a second: the last one at or before that time (a frame
// that falls on a round's time shows that round, whatever the last bit of
// the division says).
int64_t RoundAt(double start, double time, double rate) {
  return int64_t(std::floor((time - start) * rate + 1e-9));
}

// A frame shrunk for the contact sheet, with its time and, beneath, the
// row's values, each shrunk to fit.
draw::Canvas Thumbnail(const draw::Canvas& frame, const std::string& text) {
  constexpr int kThumb = 160, kCaption = 26;
  const double k = double(kThumb) / frame.width();
  draw::Canvas thumb(kThumb, int(frame.height() * k + 0.5) + kCaption);
  thumb.DrawImage(frame, draw::Affine::Scale(k));
  auto caption = [&](const std::string& line, double y, double height, draw::Colour colour) {
    const double fit = (kThumb - 6) / std::max(1.0, draw::Canvas::TextWidth(line, 1.0));
    thumb.Text(line, {kThumb / 2.0, y}, std::min(height, fit), colour);
  };
  const size_t rest = text.find("  ");
  caption(text.substr(0, rest), thumb.height() - kCaption + 8.0, 7, draw::Colour::Rgb(220, 220, 210));
  if (rest != std::string::npos)
    caption(text.substr(rest + 2), thumb.height() - 7.0, 6, draw::Colour::Rgb(170, 170, 160));
  return thumb;
}

std::optional<Failure> Trace(const Options& options) {
  std::vector<preview::TraceRow> rows;
  if (auto failure = preview::ReadTrace(options.trace, &rows)) return Failure{*failure};
  std::string prefix = options.output;
  if (prefix.size() > 4 && prefix.compare(prefix.size() - 4, 4, ".png") == 0)
    prefix.resize(prefix.size() - 4);

  // Frames at the rows, or every 1/fps seconds from the first row to the last.
  struct Frame {
    double time;
    std::string caption;
  };
  std::vector<Frame> frames;
  const double start = rows.front().time, end = rows.back().time;
  if (options.fps > 0) {
    for (int64_t j = 0; start + j / options.fps <= end + 1e-9; ++j) {
      char caption[32];
      std::snprintf(caption, sizeof caption, "t %.2f s", start + j / options.fps);
      frames.push_back({start + j / options.fps, caption});
    }
  } else {
    for (const preview::TraceRow& row : rows) frames.push_back({row.time, row.caption});
  }

  std::unique_ptr<preview::Scene> scene;
  if (auto failure = Build(options, &scene)) return failure;
  constexpr int kColumns = 6, kThumb = 160, kGap = 8, kSheetFrames = 96;
  // A long trace's sheet shows frames evenly spread, at most kSheetFrames.
  const size_t sheet_step = (frames.size() + kSheetFrames - 1) / kSheetFrames;
  std::vector<draw::Canvas> thumbs;
  // Callback rounds run at the update rate, each with the variables of its
  // moment; a frame is drawn in the last round at or before its time.
  size_t next = 0;
  for (int64_t round = 0; next < frames.size(); ++round) {
    scene->Set(preview::TraceAt(rows, start + round / options.rate));
    if (RoundAt(start, frames[next].time, options.rate) > round) {
      scene->Update();
      continue;
    }
    const draw::Canvas frame = scene->Render();
    if (auto trouble = scene->Trouble()) return Failure{*trouble};
    for (; next < frames.size() && RoundAt(start, frames[next].time, options.rate) <= round;
         ++next) {
      char name[32];
      std::snprintf(name, sizeof name, "_%04zu.png", next + 1);
      if (auto failure = Write(frame, prefix + name)) return failure;
      if (next % sheet_step == 0) thumbs.push_back(Thumbnail(frame, frames[next].caption));
    }
  }
  const int columns = std::min<int>(kColumns, int(thumbs.size()));
  const int lines = int((thumbs.size() + columns - 1) / columns);
  const int cell_height = thumbs[0].height();
  draw::Canvas sheet(kGap + columns * (kThumb + kGap), kGap + lines * (cell_height + kGap),
                     draw::Colour::Rgb(30, 31, 33));
  for (size_t i = 0; i < thumbs.size(); ++i)
    sheet.DrawAt(thumbs[i], kGap + int(i % columns) * (kThumb + kGap),
                 kGap + int(i / columns) * (cell_height + kGap));
  return Write(sheet, prefix + "_sheet.png");
}

// The live window on the scene; a trace plays in it in real time.
std::optional<Failure> Window(const Options& options) {
  preview::LiveOptions live{.rate = options.rate};
  if (!options.panel_cfg.empty() || options.panel) {
    live.title = "panel";
  } else {
    const std::string& module = options.modules[0];
    live.title = module.substr(module.find_last_of("/\\") + 1);
    live.title = live.title.substr(0, live.title.rfind('.'));
  }
  if (!options.trace.empty()) {
    if (auto failure = preview::ReadTrace(options.trace, &live.trace)) return Failure{*failure};
  }
  live.picture_prefix = options.output.empty() ? live.title : options.output;
  if (live.picture_prefix.size() > 4 &&
      live.picture_prefix.compare(live.picture_prefix.size() - 4, 4, ".png") == 0)
    live.picture_prefix.resize(live.picture_prefix.size() - 4);
  std::unique_ptr<preview::Scene> scene;
  if (auto failure = Build(options, &scene)) return failure;
  if (auto trouble = scene->Trouble()) return Failure{*trouble};
  preview::LiveWindow window(*scene, std::move(live));
  std::string error;
  if (window.Run(&error) != 0) return Failure{error};
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: gauge_preview MODULE.gau [--set NAME=VALUE]... [--width PIXELS]\n"
                 "         [--click X,Y[,EVENT]]... [--updates N] [--no-scale] [--outlines]\n"
                 "         [--whole-sprites] [--trace FLIGHT.csv] -o OUTPUT\n"
                 "         [--rate N] [--fps N]\n"
                 "       gauge_preview --panel MODULE.gau...|DIR [options] -o OUTPUT.png\n"
                 "       gauge_preview --panel-cfg PANEL.cfg [--gauges DIR] [--panel-window N]\n"
                 "         [options] -o OUTPUT.png\n"
                 "       gauge_preview MODULE.gau|--panel ...|--panel-cfg ... --window [--rate N]\n"
                 "         [--trace FLIGHT.csv] [options] [-o PICTURE_PREFIX]\n");
    return 2;
  }
  Options options;
  std::optional<Failure> failure = ParseCommandLine(argc, argv, &options);
  if (!failure) {
    if (options.window)
      failure = Window(options);
    else if (!options.trace.empty())
      failure = Trace(options);
    else
      failure = Picture(options);
  }
  if (failure) {
    std::fprintf(stderr, "gauge_preview: %s\n", failure->message.c_str());
    return failure->status;
  }
  return 0;
}
