// gauge_preview: draws gauge modules as the simulator would show them and
// writes PNG pictures.
//
//   gauge_preview MODULE.gau [options] -o PICTURE.png
//   gauge_preview MODULE.gau --trace FLIGHT.csv [options] -o PREFIX
//   gauge_preview --panel MODULE.gau... | --panel DIR [options] -o PICTURE.png
//   gauge_preview MODULE.gau... --window [--trace FLIGHT.csv] [options] [-o PREFIX]
//
// The module is loaded into the stand-in host, installed and initialised;
// then the variables and clicks run in the order given, the value callbacks
// are called --updates times (the last call is the one drawn) and the
// picture is composed from the module's own elements and bitmaps.
//
// Options:
//   --set NAME=VALUE  a host variable in a pilot's units: climb (m/s),
//                     altitude (metres, or feet with units=feet), units
//                     (metres or feet), reference (metres), baro (hPa),
//                     airspeed (knots, or with km/h after the number), or a
//                     token by number (65=256). Repeatable.
//   --width PIXELS    on-screen width of the gauge (default: its design width)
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
//                     first and any of the variable names above; one frame
//                     per row with one callback round each, written as
//                     PREFIX_0001.png ... and a contact sheet PREFIX_sheet.png
//   --panel           the modules side by side (a folder stands for its four
//                     modules) in one picture; --width is the whole panel's,
//                     clicks go to the gauge under the point
//   --window          a live window instead of pictures: the module or panel
//                     redrawn at the update rate, taking the mouse and keys
//                     (see live_window.h); a trace plays in real time; S
//                     writes PREFIX_0001.png, ... (PREFIX from -o, else the
//                     module's name or "panel")
//   --rate N          updates a second in the window (default 18)
//   -o FILE           the picture to write (a trace: the prefix)
//
// Paths may be Unix paths when it runs under Wine. Exit status 0; 1 with
// one message on stderr when something cannot be done; 2 on a usage error.
#include <windows.h>

#include <algorithm>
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
constexpr double kDefaultRate = 18;  // the simulator's panel updates a second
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
  double rate = kDefaultRate;
  bool window = false;
  bool printed_scale = true;
  bool outlines = false;
  bool whole_sprites = false;
  bool panel = false;
};

using standin::NativePath;

bool IsDirectory(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(NativePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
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
    } else if (arg == "--rate") {
      if (!preview::ParseNumber(value, &number) || !(number > 0 && number <= 1000))
        return usage(std::string("--rate must be a number of updates a second, more than 0 and "
                                 "at most 1000, not '") + value + "'");
      options->rate = number;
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
  if (options->modules.empty()) return usage("no module given");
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
  if (options.panel)
    *scene = preview::Scene::SideBySide(options.modules, scene_options, &error);
  else
    *scene = preview::Scene::OfModule(options.modules[0], scene_options, &error);
  if (!*scene) return Failure{error};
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

std::optional<Failure> Trace(const Options& options) {
  std::vector<preview::TraceRow> rows;
  if (auto failure = preview::ReadTrace(options.trace, &rows)) return Failure{*failure};
  std::string prefix = options.output;
  if (prefix.size() > 4 && prefix.compare(prefix.size() - 4, 4, ".png") == 0)
    prefix.resize(prefix.size() - 4);

  std::unique_ptr<preview::Scene> scene;
  if (auto failure = Build(options, &scene)) return failure;
  constexpr int kColumns = 6, kThumb = 160, kGap = 8, kCaption = 26;
  std::vector<draw::Canvas> thumbs;
  for (size_t i = 0; i < rows.size(); ++i) {
    scene->Set(rows[i].set);
    const draw::Canvas frame = scene->Render();
    if (auto trouble = scene->Trouble()) return Failure{*trouble};
    char name[32];
    std::snprintf(name, sizeof name, "_%04zu.png", i + 1);
    if (auto failure = Write(frame, prefix + name)) return failure;
    const double k = double(kThumb) / frame.width();
    draw::Canvas thumb(kThumb, int(frame.height() * k + 0.5) + kCaption);
    thumb.DrawImage(frame, draw::Affine::Scale(k));
    // The time, and beneath it the row's values, each shrunk to fit.
    auto caption = [&](const std::string& text, double y, double height, draw::Colour colour) {
      const double fit = (kThumb - 6) / std::max(1.0, draw::Canvas::TextWidth(text, 1.0));
      thumb.Text(text, {kThumb / 2.0, y}, std::min(height, fit), colour);
    };
    const size_t rest = rows[i].caption.find("  ");
    caption(rows[i].caption.substr(0, rest), thumb.height() - kCaption + 8.0, 7,
            draw::Colour::Rgb(220, 220, 210));
    if (rest != std::string::npos)
      caption(rows[i].caption.substr(rest + 2), thumb.height() - 7.0, 6,
              draw::Colour::Rgb(170, 170, 160));
    thumbs.push_back(thumb);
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

std::optional<Failure> Window(const Options& options) {
  // The window's title: the module's file name without its folder and extension.
  std::string title = options.modules[0].substr(options.modules[0].find_last_of("/\\") + 1);
  title = options.panel ? "panel" : title.substr(0, title.rfind('.'));
  preview::LiveOptions live{.title = title, .rate = options.rate};
  if (!options.trace.empty())
    if (auto failure = preview::ReadTrace(options.trace, &live.trace)) return Failure{*failure};
  live.picture_prefix = options.output.empty() ? live.title : options.output;
  if (live.picture_prefix.size() > 4 &&
      live.picture_prefix.compare(live.picture_prefix.size() - 4, 4, ".png") == 0)
    live.picture_prefix.resize(live.picture_prefix.size() - 4);
  std::unique_ptr<preview::Scene> scene;
  if (auto failure = Build(options, &scene)) return failure;
  if (auto trouble = scene->Trouble()) return Failure{*trouble};
  preview::LiveWindow window(*scene, live);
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
                 "       gauge_preview --panel MODULE.gau...|DIR [options] -o OUTPUT.png\n"
                 "       gauge_preview MODULE.gau | --panel ... --window [--rate N]\n"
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
