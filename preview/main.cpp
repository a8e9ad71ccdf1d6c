// gauge_preview: draws gauge modules as the simulator would show them and
// writes PNG pictures.
//
//   gauge_preview MODULE.gau [options] -o PICTURE.png
//   gauge_preview MODULE.gau --trace FLIGHT.csv [options] -o PREFIX
//   gauge_preview --panel MODULE.gau... | --panel DIR [options] -o PICTURE.png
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
//   --width PIXELS    on-screen width of the gauge, 1 to 2048 (default: its
//                     design width)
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
//                     first and any of the variable names above; one frame
//                     per row with one callback round each, written as
//                     PREFIX_0001.png ... (frames of an earlier run under
//                     the prefix are removed first) and a contact sheet
//                     PREFIX_sheet.png of at most 60 frames spread evenly
//   --sheet-only      a trace writes its contact sheet and no frames
//   --panel           the modules side by side (a folder stands for its four
//                     modules) in one picture
//   -o FILE           the picture to write (a trace: the prefix)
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
#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "preview/command_line.h"
#include "preview/failure.h"
#include "preview/file_checks.h"
#include "preview/module_file.h"
#include "preview/output_file.h"
#include "preview/scale_style.h"
#include "preview/trace_csv.h"
#include "preview/variables.h"
#include "standin_host/bitmap_resource.h"
#include "standin_host/draw/gauge_renderer.h"
#include "standin_host/host.h"
#include "standin_host/native_path.h"

namespace {

using preview::Failure;
using preview::Options;
using preview::TokenValue;
using standin::NativeWidePath;

const char* const kPanelModules[] = {"airspeed160", "vario10", "altimeterkm", "airbrakelever"};

bool IsDirectory(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(NativeWidePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string Stem(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// One module in the stand-in host, installed and initialised, with the
// command line's variables and clicks applied.
class Gauge {
 public:
  std::optional<Failure> Open(const std::string& path, const Options& options) {
    path_ = path;
    const std::wstring wide = NativeWidePath(path);
    if (auto problem = preview::ModuleFileProblem(wide)) return Failure{path + ": " + *problem};
    // The host takes a narrow path; a name the system code page cannot
    // hold goes by its short name.
    // TODO(integrator): give Host::Load a wide path and drop this.
    const std::string native = preview::NarrowPathFor(wide);
    if (native.empty()) return Failure{path + ": cannot be named to the Windows loader"};
    std::string error;
    if (!host_.Load(native, &error)) {
      if (error.find("cannot be loaded") != std::string::npos) {
        if (auto missing = preview::MissingDependency(wide)) return Failure{path + ": " + *missing};
        return Failure{path + ": not a gauge module (not a 32-bit Windows library)"};
      }
      if (error.rfind(native, 0) == 0) error.replace(0, native.size(), path);
      return Failure{error};
    }
    if (!host_.gauge() || !host_.root() ||
        !standin::FindBitmap(host_.module(), layout::kBackgroundBitmapId))
      return Failure{path + ": not a gauge module (no gauge header with a background bitmap)"};
    host_.SetVariable(preview::kUnitSystemToken, preview::kMetres);
    if (options.width > 0) host_.SetScreenWidth(options.width);
    host_.Install(0);
    host_.Initialize();
    renderer_.emplace(host_);
    render_options_.printed_scale = options.printed_scale;
    render_options_.scale = preview::ScaleStyleOf(host_, renderer_->CalibratedNeedle());
    render_options_.outlines = options.outlines;
    render_options_.sprite_windows = !options.whole_sprites;
    for (const preview::Action& action : options.actions) {
      if (action.set.empty()) {
        auto result = host_.Click(action.x, action.y, action.event);
        if (!result) std::printf("%s: click %d,%d: no hotspot there\n", path.c_str(), action.x, action.y);
      }
      Set(action.set);
    }
    // Nothing reads the host's record of service calls from here on.
    // TODO(integrator): switch the record off with the host's API for it
    // instead of clearing it every round.
    host_.ClearCalls();
    return std::nullopt;
  }
  ~Gauge() {
    if (host_.gauge() && renderer_) host_.Destroy();
  }

  void Set(const std::vector<TokenValue>& values) {
    for (const auto& [token, value] : values) host_.SetVariable(token, value);
  }
  // `rounds` callback rounds, the last one drawn.
  draw::Canvas Frame(int rounds) {
    for (int i = 1; i < rounds; ++i) {
      host_.Update();
      renderer_->Advance();
      host_.ClearCalls();
    }
    host_.Update();
    draw::Canvas picture = renderer_->Render(render_options_);
    host_.ClearCalls();
    return picture;
  }

  // What went wrong in the module since it was opened: a fault inside one
  // of its routines, or a mouse list the host refused. Nothing is drawn
  // from such a module.
  std::optional<Failure> Trouble() const {
    if (host_.faulted()) return Failure{path_ + ": " + host_.fault()};
    if (!host_.errors().empty()) return Failure{path_ + ": " + host_.errors().front()};
    return std::nullopt;
  }

 private:
  std::string path_;
  standin::Host host_;
  std::optional<draw::GaugeRenderer> renderer_;
  draw::RenderOptions render_options_;
};

std::optional<Failure> Write(const preview::Outputs& outputs, const draw::Canvas& canvas,
                             const std::string& path, bool absent = false) {
  if (auto failure = outputs.Write(canvas, path, absent)) return failure;
  std::printf("wrote %s (%d x %d)\n", path.c_str(), canvas.width(), canvas.height());
  return std::nullopt;
}

std::optional<Failure> Single(const Options& options, const preview::Outputs& outputs) {
  Gauge gauge;
  if (auto failure = gauge.Open(options.modules[0], options)) return failure;
  const draw::Canvas picture = gauge.Frame(options.updates);
  if (auto failure = gauge.Trouble()) return failure;
  return Write(outputs, picture, options.output);
}

std::optional<Failure> Panel(const Options& options, const preview::Outputs& outputs) {
  constexpr int kMargin = 16, kCaption = 22;
  std::vector<draw::Canvas> pictures;
  for (const std::string& module : options.modules) {
    Gauge gauge;
    if (auto failure = gauge.Open(module, options)) return failure;
    pictures.push_back(gauge.Frame(options.updates));
    if (auto failure = gauge.Trouble()) return failure;
  }
  int width = kMargin, height = 0;
  for (const draw::Canvas& p : pictures) {
    width += p.width() + kMargin;
    height = std::max(height, p.height());
  }
  draw::Canvas panel(width, height + 2 * kMargin + kCaption, draw::Colour::Rgb(40, 42, 45));
  int x = kMargin;
  for (size_t i = 0; i < pictures.size(); ++i) {
    const draw::Canvas& p = pictures[i];
    panel.DrawAt(p, x, kMargin + (height - p.height()) / 2);
    panel.Text(Stem(options.modules[i]), {x + p.width() / 2.0, kMargin + height + kCaption / 2.0 + 4},
               9, draw::Colour::Rgb(190, 190, 180));
    x += p.width() + kMargin;
  }
  return Write(outputs, panel, options.output);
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

std::optional<Failure> Trace(const Options& options, const preview::Outputs& outputs) {
  // The whole trace is read once before anything is drawn, so that a bad
  // row is refused before any frame is written, then again row by row.
  size_t count = 0;
  {
    preview::TraceReader reader;
    if (auto failure = reader.Open(options.trace)) return failure;
    preview::TraceRow row;
    for (bool got = true; got;) {
      if (auto failure = reader.Next(&row, &got)) return failure;
      if (got) ++count;
    }
  }
  std::string prefix = options.output;
  if (prefix.size() > 4 && prefix.compare(prefix.size() - 4, 4, ".png") == 0)
    prefix.resize(prefix.size() - 4);
  const std::string sheet_name = prefix + "_sheet.png";
  if (auto failure = outputs.Check(sheet_name)) return failure;
  if (auto failure = outputs.Check(FrameName(prefix, 1, count))) return failure;

  Gauge gauge;
  if (auto failure = gauge.Open(options.modules[0], options)) return failure;
  if (auto failure = RemoveEarlierFrames(prefix, outputs)) return failure;
  preview::TraceReader reader;
  if (auto failure = reader.Open(options.trace)) return failure;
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
  } frames{outputs, prefix, count};
  ContactSheet sheet(count);
  preview::TraceRow row;
  for (size_t i = 0; i < count; ++i) {
    bool got = false;
    if (auto failure = reader.Next(&row, &got)) return failure;
    if (!got) return Failure{options.trace + ": changed while it was read"};
    gauge.Set(row.set);
    const draw::Canvas frame = gauge.Frame(1);
    if (auto failure = gauge.Trouble())
      return Failure{reader.Where() + "in this row's frame: " + failure->message};
    // Every frame name was removed above, so none is there now.
    if (!options.sheet_only) {
      if (auto failure = Write(outputs, frame, FrameName(prefix, i + 1, count), true))
        return failure;
      frames.written = i + 1;
    }
    if (sheet.Shows(i)) sheet.Add(frame, row.caption);
  }
  if (auto failure = Write(outputs, sheet.picture(), sheet_name)) return failure;
  frames.kept = true;
  return std::nullopt;
}

std::optional<Failure> Run(const std::vector<std::string>& args) {
  Options options;
  if (auto failure = preview::ParseCommandLine(args, &options)) return failure;
  if (options.help) {
    std::fputs(preview::kUsage, stdout);
    return std::nullopt;
  }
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
  if (!options.trace.empty()) {
    outputs.AddInput(options.trace);
    return Trace(options, outputs);
  }
  if (auto failure = outputs.Check(options.output)) return failure;
  return options.panel ? Panel(options, outputs) : Single(options, outputs);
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
