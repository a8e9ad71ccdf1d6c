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
//   --width PIXELS    on-screen width of the gauge or panel, 1 to 2048
//                     (default: its design width)
//   --click X,Y[,EVENT]  a mouse event at an on-screen point (-65536 to
//                     65536), through the installed mouse list's hit test;
//                     EVENT in hex with 0x or in decimal (default
//                     0x20000000). Repeatable.
//   --updates N       callback rounds before the picture, 1 to 1000000
//                     (default 54, the variometer's whole averaging window)
//   --no-scale        plain panel beneath transparent faces instead of a
//                     scale printed from the calibration table
//   --outlines        the mouse list's groups (yellow) and hotspots (cyan)
//   --whole-sprites   sprites without their window bitmap (the whole disk)
//   --trace FILE      a flight trace: CSV with a header row naming "time"
//                     (seconds, never going back) first and any of the
//                     variable names above. Callback rounds run --rate times
//                     a second with the variables interpolated between rows;
//                     a frame at each row (or --fps a second) is written as
//                     PREFIX_0001.png ... (frames of an earlier run under the
//                     prefix are removed first) with a contact sheet
//                     PREFIX_sheet.png of at most 60 frames spread evenly
//   --rate N          callback rounds a second along a trace, 1 to 1000
//                     (default 18)
//   --fps N           trace frames a second instead of one a row
//   --sheet-only      a trace writes its contact sheet and no frames
//   --panel           the modules side by side (a folder stands for its four
//                     modules) in one picture; --width is the whole panel's,
//                     clicks go to the gauge under the point
//   --panel-cfg FILE  window --panel-window (0 to 99, default 0) of a
//                     panel.cfg: its bitmap with every gauge line's module
//                     from --gauges (default: the build's modules folder
//                     beside this program's); a line that cannot be served
//                     is drawn as an outline and named on stderr
//   --window          a live window instead of pictures: the module or panel
//                     updated --rate times a second, taking the mouse and
//                     keys (preview/live_window.h); a trace plays in real
//                     time; S writes PREFIX_0001.png, ... (PREFIX from -o,
//                     else the window's name)
//   -o FILE           the picture to write (a trace: the prefix)
//   --time-limit SECONDS  how long one call into a module may take before
//                     the program names it and ends (0 to 3600, default 5,
//                     0 for no limit)
//   --help            the usage
// Every value may also be given as --option=VALUE.
//
// Paths may be Unix paths when it runs under Wine, and may hold any
// character. No output may name an input; each is written under a
// temporary name beside it and renamed when complete. Exit status 0; 1
// with one message on stderr when something cannot be done; 2 when the
// command line cannot be understood.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "preview/command_line.h"
#include "preview/failure.h"
#include "preview/file_checks.h"
#include "preview/live_window.h"
#include "preview/output_file.h"
#include "preview/scene.h"
#include "preview/trace_csv.h"
#include "preview/trace_file.h"
#include "preview/variables.h"
#include "standin_host/fault_guard.h"
#include "standin_host/native_path.h"
#include "standin_host/strict_number.h"

namespace {

using preview::Failure;
using preview::Options;
using standin::NativeWidePath;

const char* const kPanelModules[] = {"airspeed160", "vario10", "altimeterkm", "airbrakelever"};

bool IsDirectory(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(NativeWidePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The build's modules folder: ../modules beside the program's own folder.
std::string BuildModulesFolder() {
  std::wstring program(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, program.data(), DWORD(program.size()));
    if (n < program.size()) {
      program.resize(n);
      break;
    }
    program.resize(program.size() * 2);
  }
  return preview::Utf8(preview::FolderOf(preview::FolderOf(program)) + L"\\modules");
}

std::optional<Failure> Write(const preview::Outputs& outputs, const draw::Canvas& canvas,
                             const std::string& path, bool absent = false,
                             draw::PngCompression compression = draw::PngCompression::kSmall) {
  if (auto failure = outputs.Write(canvas, path, absent, compression)) return failure;
  std::printf("wrote %s (%d x %d)\n", path.c_str(), canvas.width(), canvas.height());
  return std::nullopt;
}

// The scene the command line names, with its variables and clicks applied
// in the order given; the files it was made from become inputs that no
// output may name.
std::optional<Failure> Build(const Options& options, preview::Outputs* outputs,
                             std::unique_ptr<preview::Scene>* scene) {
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
  for (const std::string& input : (*scene)->inputs()) outputs->AddInput(input);
  // A gauge line that cannot be served is drawn as an outline; the rest goes on.
  for (const std::string& warning : warnings)
    std::fprintf(stderr, "gauge_preview: %s\n", warning.c_str());
  for (const preview::Action& action : options.actions) {
    if (action.set.empty()) {
      int index = -1;
      if (!(*scene)->Click(action.x, action.y, action.event, &index))
        std::printf("%s: click %d,%d: no hotspot there\n",
                    index < 0 ? "panel" : (*scene)->gauges()[index]->name.c_str(), action.x,
                    action.y);
      // What the click sent, as the live window says it.
      for (const standin::KeyEvent& key : (*scene)->aircraft().TakeKeyEvents())
        std::printf("key event %s\n", standin::Describe(key).c_str());
    }
    (*scene)->Set(action.set);
  }
  if (auto trouble = (*scene)->Trouble()) return Failure{*trouble};
  return std::nullopt;
}

// `updates` callback rounds, the last one drawn.
std::optional<Failure> Picture(const Options& options, preview::Outputs* outputs) {
  std::unique_ptr<preview::Scene> scene;
  if (auto failure = Build(options, outputs, &scene)) return failure;
  if (auto failure = outputs->Check(options.output)) return failure;
  for (int i = 1; i < options.updates; ++i) scene->Update();
  const draw::Canvas& picture = scene->Render();
  if (auto trouble = scene->Trouble()) return Failure{*trouble};
  return Write(*outputs, picture, options.output);
}

// The contact sheet of a trace: at most kCells thumbnails in rows of six,
// spread evenly over the trace, each drawn into the sheet as its frame
// comes, so that a long trace takes no more memory than a short one.
class ContactSheet {
 public:
  static constexpr size_t kCells = 60;
  explicit ContactSheet(size_t rows) : rows_(rows), cells_(std::min(rows, kCells)) {}

  // Whether row i (from 0) has a place on the sheet.
  bool Shows(size_t i) const { return next_ < cells_ && i == RowOfCell(next_); }

  void Add(const draw::Canvas& frame, const std::string& caption_text) {
    const double k = double(kThumb) / frame.width();
    draw::Canvas thumb(kThumb, int(frame.height() * k + 0.5) + kCaption);
    thumb.DrawImage(frame, draw::Affine::Scale(k));
    // The time, and beneath it the row's values, each shrunk to fit.
    auto caption = [&](const std::string& text, double y, double height, draw::Colour colour) {
      const double fit = (kThumb - 6) / std::max(1.0, draw::Canvas::TextWidth(text, 1.0));
      thumb.Text(text, {kThumb / 2.0, y}, std::min(height, fit), colour);
    };
    const size_t rest = caption_text.find("  ");
    caption(caption_text.substr(0, rest), thumb.height() - kCaption + 8.0, 7,
            draw::Colour::Rgb(220, 220, 210));
    if (rest != std::string::npos)
      caption(caption_text.substr(rest + 2), thumb.height() - 7.0, 6,
              draw::Colour::Rgb(170, 170, 160));
    if (sheet_.width() == 0) {
      const int columns = int(std::min(kColumns, cells_));
      const int lines = int((cells_ + kColumns - 1) / kColumns);
      cell_height_ = thumb.height();
      sheet_ = draw::Canvas(kGap + columns * (kThumb + kGap), kGap + lines * (cell_height_ + kGap),
                            draw::Colour::Rgb(30, 31, 33));
    }
    sheet_.DrawAt(thumb, kGap + int(next_ % kColumns) * (kThumb + kGap),
                  kGap + int(next_ / kColumns) * (cell_height_ + kGap));
    ++next_;
  }
  const draw::Canvas& picture() const { return sheet_; }

 private:
  static constexpr size_t kColumns = 6;
  static constexpr int kThumb = 160, kGap = 8, kCaption = 26;
  size_t RowOfCell(size_t cell) const {
    return cells_ < 2 ? 0 : size_t(uint64_t(cell) * (rows_ - 1) / (cells_ - 1));
  }
  size_t rows_, cells_;
  size_t next_ = 0;
  int cell_height_ = 0;
  draw::Canvas sheet_;
};

// PREFIX_0001.png ... names, with as many digits as the last one needs.
std::string FrameName(const std::string& prefix, size_t number, size_t count) {
  const int digits = std::max<int>(4, int(std::to_string(count).size()));
  char name[32];
  std::snprintf(name, sizeof name, "_%0*zu.png", digits, number);
  return prefix + name;
}

// Removes the numbered frames an earlier run left under the prefix, so the
// frames beside the new sheet are all of this run.
std::optional<Failure> RemoveEarlierFrames(const std::string& prefix,
                                           const preview::Outputs& outputs) {
  const std::wstring wide = NativeWidePath(prefix);
  const size_t slash = prefix.find_last_of("/\\");
  const std::string folder = slash == std::string::npos ? "" : prefix.substr(0, slash + 1);
  const std::string stem = prefix.substr(folder.size()) + "_";
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((wide + L"_*.png").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  std::vector<std::string> earlier;
  do {
    const std::string name = preview::Utf8(found.cFileName);
    if (name.size() < stem.size() + 8 || name.compare(0, stem.size(), stem) != 0) continue;
    const std::string number = name.substr(stem.size(), name.size() - stem.size() - 4);
    if (number.find_first_not_of("0123456789") == std::string::npos)
      earlier.push_back(folder + name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  for (const std::string& frame : earlier)
    if (auto failure = outputs.Check(frame)) return failure;
  for (const std::string& frame : earlier)
    if (auto failure = outputs.Remove(frame)) return failure;
  if (!earlier.empty())
    std::printf("removed %zu frames of an earlier run under %s\n", earlier.size(), prefix.c_str());
  return std::nullopt;
}

// The round, from 0 at `start`, that a frame at `time` shows when rounds
// run `rate` times a second: the last one at or before that time (a frame
// that falls on a round's time shows that round, whatever the last bit of
// the division says).
int64_t RoundAt(double start, double time, double rate) {
  return int64_t(std::floor((time - start) * rate + 1e-9));
}

// The rows of a trace around a moving moment, read as the moment passes,
// so that a trace of any length takes the same memory: the last row at or
// before the moment and the rows after it up to the first later one.
class TraceWindow {
 public:
  std::optional<Failure> Open(const std::string& path) { return reader_.Open(path); }
  // The variables at `time`, never earlier than the time asked before.
  std::optional<Failure> At(double time, std::vector<preview::TokenValue>* values) {
    while (!ended_ && (rows_.size() < 2 || rows_.back().time <= time)) {
      preview::TraceRow row;
      bool got = false;
      if (auto failure = reader_.Next(&row, &got)) return failure;
      if (got)
        rows_.push_back(std::move(row));
      else
        ended_ = true;
    }
    while (rows_.size() > 2 && rows_[1].time <= time) rows_.erase(rows_.begin());
    *values = preview::TraceAt(rows_, time);
    return std::nullopt;
  }

 private:
  preview::TraceReader reader_;
  std::vector<preview::TraceRow> rows_;
  bool ended_ = false;
};

// The moments a trace's frames show: its rows' times, or every 1/fps
// seconds from its first row to its last.
class FrameTimes {
 public:
  FrameTimes(double start, double fps) : start_(start), fps_(fps) {}
  std::optional<Failure> Open(const std::string& path) {
    return fps_ > 0 ? std::nullopt : reader_.Open(path);
  }
  // The next frame's time and caption; *got is false after the last.
  std::optional<Failure> Next(double end, double* time, std::string* caption, bool* got) {
    if (fps_ > 0) {
      *time = start_ + double(count_++) / fps_;
      *got = *time <= end + 1e-9;
      char text[32];
      std::snprintf(text, sizeof text, "t %.2f s", *time);
      *caption = text;
      return std::nullopt;
    }
    preview::TraceRow row;
    if (auto failure = reader_.Next(&row, got)) return failure;
    *time = row.time;
    *caption = row.caption;
    where_ = reader_.Where();
    return std::nullopt;
  }
  // "FILE:LINE: " of the row the last frame shows, or its time.
  std::string Where(const std::string& caption) const {
    return fps_ > 0 ? "frame at " + caption + ": " : where_;
  }

 private:
  double start_, fps_;
  int64_t count_ = 0;
  preview::TraceReader reader_;
  std::string where_;
};

std::optional<Failure> Trace(const Options& options, preview::Outputs* outputs) {
  // The whole trace is read once before anything is drawn, so that a bad
  // row is refused before any frame is written; then again as it is flown.
  size_t rows = 0;
  double start = 0, end = 0;
  {
    preview::TraceReader reader;
    if (auto failure = reader.Open(options.trace)) return failure;
    preview::TraceRow row;
    for (bool got = true; got;) {
      if (auto failure = reader.Next(&row, &got)) return failure;
      if (!got) break;
      if (rows++ == 0) start = row.time;
      end = row.time;
    }
  }
  const size_t count =
      options.fps > 0 ? size_t(std::floor((end - start) * options.fps + 1e-9)) + 1 : rows;
  if (count > preview::kMaxRows)
    return Failure{options.trace + ": " + std::to_string(count) + " frames at --fps, more than " +
                   std::to_string(preview::kMaxRows)};
  std::string prefix = options.output;
  if (prefix.size() > 4 && prefix.compare(prefix.size() - 4, 4, ".png") == 0)
    prefix.resize(prefix.size() - 4);
  const std::string sheet_name = prefix + "_sheet.png";

  std::unique_ptr<preview::Scene> scene;
  outputs->AddInput(options.trace);
  if (auto failure = Build(options, outputs, &scene)) return failure;
  if (auto failure = outputs->Check(sheet_name)) return failure;
  if (auto failure = outputs->Check(FrameName(prefix, 1, count))) return failure;
  if (auto failure = RemoveEarlierFrames(prefix, *outputs)) return failure;
  // A run that fails, in any way, takes back the frames it wrote: a
  // trace's frames are there with their sheet or not at all.
  struct Frames {
    const preview::Outputs& outputs;
    const std::string& prefix;
    size_t count, written = 0;
    bool kept = false;
    ~Frames() {
      for (size_t i = 1; !kept && i <= written; ++i) outputs.Remove(FrameName(prefix, i, count));
    }
  } frames{*outputs, prefix, count};

  TraceWindow trace;
  if (auto failure = trace.Open(options.trace)) return failure;
  FrameTimes times(start, options.fps);
  if (auto failure = times.Open(options.trace)) return failure;
  ContactSheet sheet(count);
  double time = 0;
  std::string caption;
  bool more = false;
  if (auto failure = times.Next(end, &time, &caption, &more)) return failure;
  // Callback rounds run at the update rate, each with the variables of its
  // moment; a frame is drawn in the last round at or before its time.
  size_t next = 0;
  std::vector<preview::TokenValue> values;
  for (int64_t round = 0; more && next < count; ++round) {
    if (auto failure = trace.At(start + double(round) / options.rate, &values)) return failure;
    scene->Set(values);
    if (RoundAt(start, time, options.rate) > round) {
      scene->Update();
      continue;
    }
    const draw::Canvas& frame = scene->Render();
    if (auto trouble = scene->Trouble())
      return Failure{times.Where(caption) + "in this row's frame: " + *trouble};
    while (more && next < count && RoundAt(start, time, options.rate) <= round) {
      // Every frame name was removed above, so none is there now.
      if (!options.sheet_only) {
        if (auto failure = Write(*outputs, frame, FrameName(prefix, next + 1, count), true,
                                 draw::PngCompression::kFast))
          return failure;
        frames.written = next + 1;
      }
      if (sheet.Shows(next)) sheet.Add(frame, caption);
      ++next;
      if (auto failure = times.Next(end, &time, &caption, &more)) return failure;
    }
  }
  if (auto failure = Write(*outputs, sheet.picture(), sheet_name)) return failure;
  frames.kept = true;
  return std::nullopt;
}

// The live window on the scene; a trace plays in it in real time.
std::optional<Failure> Window(const Options& options, preview::Outputs* outputs) {
  preview::LiveOptions live{.rate = options.rate};
  if (!options.panel_cfg.empty() || options.panel) {
    live.title = "panel";
  } else {
    const std::string& module = options.modules[0];
    live.title = module.substr(module.find_last_of("/\\") + 1);
    live.title = live.title.substr(0, live.title.rfind('.'));
  }
  if (!options.trace.empty()) {
    outputs->AddInput(options.trace);
    if (auto failure = preview::ReadTrace(options.trace, &live.trace)) return failure;
  }
  live.picture_prefix = options.output.empty() ? live.title : options.output;
  if (live.picture_prefix.size() > 4 &&
      live.picture_prefix.compare(live.picture_prefix.size() - 4, 4, ".png") == 0)
    live.picture_prefix.resize(live.picture_prefix.size() - 4);
  // A picture the window may write later is checked now, before it opens.
  if (auto failure = outputs->Check(live.picture_prefix + "_0001.png")) return failure;
  live.outputs = outputs;
  std::unique_ptr<preview::Scene> scene;
  if (auto failure = Build(options, outputs, &scene)) return failure;
  preview::LiveWindow window(*scene, std::move(live));
  std::string error;
  if (window.Run(&error) != 0) return Failure{error};
  return std::nullopt;
}

std::optional<Failure> Run(const std::vector<std::string>& args) {
  Options options;
  if (auto failure = preview::ParseCommandLine(args, &options)) return failure;
  if (options.help) {
    std::fputs(preview::kUsage, stdout);
    std::fputs(standin::kNumberGrammar, stdout);
    return std::nullopt;
  }
  // Before any module loads: the limit covers its entry routine too.
  standin::SetCallTimeLimit(options.time_limit);
  if (options.panel) {
    // A folder stands for its four modules.
    std::vector<std::string> modules;
    for (const std::string& module : options.modules) {
      if (!IsDirectory(module)) {
        modules.push_back(module);
        continue;
      }
      const char* slash = module.back() == '/' || module.back() == '\\' ? "" : "/";
      for (const char* name : kPanelModules) modules.push_back(module + slash + name + ".gau");
    }
    options.modules = modules;
  }
  preview::Outputs outputs;
  for (const std::string& module : options.modules) outputs.AddInput(module);
  if (!options.panel_cfg.empty()) outputs.AddInput(options.panel_cfg);
  if (options.window) return Window(options, &outputs);
  // An output that names an input is refused before anything is loaded.
  if (options.trace.empty()) {
    if (auto failure = outputs.Check(options.output)) return failure;
    return Picture(options, &outputs);
  }
  return Trace(options, &outputs);
}

}  // namespace

// Arguments arrive as wide strings, so that every character of a file name
// survives; inside, names are UTF-8, and they are printed as UTF-8.
int wmain(int argc, wchar_t** argv) {
  SetConsoleOutputCP(CP_UTF8);
  if (argc < 2) {
    std::fputs(preview::kUsage, stderr);
    return 2;
  }
  std::optional<Failure> failure;
  try {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(preview::Utf8(argv[i]));
    failure = Run(args);
  } catch (const std::bad_alloc&) {
    failure = Failure{"out of memory (a smaller --width, or fewer modules, may fit)"};
  } catch (const std::length_error&) {
    failure = Failure{"out of memory: an input is too large"};
  } catch (const std::exception& e) {
    failure = Failure{std::string("internal error: ") + e.what()};
  } catch (...) {
    failure = Failure{"internal error"};
  }
  std::fflush(stdout);
  if (failure) {
    // One line, whatever a value or a file name held.
    for (char& c : failure->message)
      if (static_cast<unsigned char>(c) < 0x20) c = '?';
    std::fprintf(stderr, "gauge_preview: %s\n", failure->message.c_str());
    return failure->status;
  }
  return 0;
}
