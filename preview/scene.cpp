#include "preview/scene.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "preview/bmp_file.h"
#include "preview/face_of_module.h"
#include "preview/file_checks.h"
#include "preview/module_file.h"
#include "preview/panel_bounds.h"
#include "preview/panel_cfg.h"
#include "preview/variables.h"
#include "standin_host/bitmap_resource.h"
#include "standin_host/native_path.h"

namespace preview {

namespace {

const draw::Colour kRowPanel = draw::Colour::Rgb(40, 42, 45);
const draw::Colour kCaption = draw::Colour::Rgb(190, 190, 180);
const draw::Colour kUnserved = draw::Colour::Rgb(235, 64, 52);


std::string Stem(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// `text` broken at spaces into lines of at most `columns` characters
// (a longer word on a line of its own).
std::vector<std::string> Wrapped(const std::string& text, double columns) {
  std::vector<std::string> lines;
  std::string line, word;
  auto flush_word = [&] {
    if (word.empty()) return;
    if (!line.empty() && line.size() + 1 + word.size() > columns) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    word.clear();
  };
  for (char c : text) {
    if (c == ' ') flush_word();
    else word += c;
  }
  flush_word();
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Rows [first, last) of a gauge `full_height` pixels tall made `height`
// pixels tall at the same width, columns untouched: shrunk, each row is the
// mean of the rows it covers by area; stretched, each row is interpolated
// between the two nearest row centres. `part` holds the gauge's rows from
// `part_top` on, those the rows asked for read (SourceRows).
draw::Canvas Stretched(const draw::Canvas& part, int part_top, int full_height, int height,
                       int first, int last) {
  draw::Canvas out(part.width(), last - first);
  const double step = double(full_height) / height;
  for (int j = first; j < last; ++j) {
    const double from = j * step, to = (j + 1) * step;
    const double centre = std::clamp((j + 0.5) * step - 0.5, 0.0, full_height - 1.0);
    for (int x = 0; x < part.width(); ++x) {
      double r = 0, g = 0, b = 0, a = 0;
      auto add = [&](int y, double weight) {
        const draw::Colour c = part.At(x, y - part_top);
        r += c.r * weight, g += c.g * weight, b += c.b * weight, a += c.a * weight;
      };
      if (step >= 1) {
        for (int y = int(from); y < std::min(double(full_height), std::ceil(to)); ++y)
          add(y, (std::min(to, y + 1.0) - std::max(from, double(y))) / step);
      } else {
        const int y = std::min(int(centre), full_height - 2 < 0 ? 0 : full_height - 2);
        const double part_of_next = centre - y;
        add(y, 1 - part_of_next);
        if (part_of_next > 0) add(y + 1, part_of_next);
      }
      out.Blend(x, j - first, {float(r), float(g), float(b), float(a)});  // over nothing: the colour
    }
  }
  return out;
}

// The rows of a gauge `full_height` tall that rows [first, last) of it
// stretched to `height` read, a row more either side.
void SourceRows(int full_height, int height, int first, int last, int* top, int* bottom) {
  const double step = double(full_height) / height;
  *top = std::clamp(int(std::floor(first * step)) - 1, 0, full_height);
  *bottom = std::clamp(int(std::ceil(last * step)) + 2, *top, full_height);
}

}  // namespace

bool Scene::Open(SceneGauge& gauge, const std::string& path, const SceneOptions& options,
                 std::string* error) {
  gauge.module = path;
  const std::wstring wide = standin::NativeWidePath(path);
  if (auto problem = ModuleFileProblem(wide)) {
    *error = path + ": " + *problem;
    return false;
  }
  // The host reads names in UTF-8, so every character of the name survives.
  std::string native = Utf8(wide);
  gauge.module = path;
  if (options.load_from) {
    std::string copy;
    if (!options.load_from(path, &copy, error)) return false;
    native = Utf8(standin::NativeWidePath(copy));
  }
  auto host = std::make_unique<standin::Host>(&aircraft_);
  if (!host->Load(native, error)) {
    if (error->find("cannot be loaded") != std::string::npos)
      if (auto missing = MissingDependency(wide)) *error = native + ": " + *missing;
    if (error->rfind(native, 0) == 0) error->replace(0, native.size(), path);
    return false;
  }
  if (!host->gauge() || !host->root() ||
      !standin::FindBitmap(host->module(), layout::kBackgroundBitmapId)) {
    *error = path + ": not a gauge module (no gauge header with a background bitmap)";
    return false;
  }
  host->SetCallLimit(0);  // nobody reads the calls; key events reach the aircraft
  gauge.host = std::move(host);
  gauge.options.printed_scale = options.printed_scale;
  gauge.options.outlines = options.outlines;
  gauge.options.sprite_windows = !options.whole_sprites;
  gauge.path = path;
  return true;
}

void Scene::Start(const std::vector<DesignBox>& boxes) {
  k_ = design_width_ > 0 && width_ > 0 ? double(width_) / design_width_ : 1.0;
  if (width_ <= 0) width_ = design_width_;
  height_ = int(std::lround(design_height_ * k_));
  boxes_ = boxes;
  for (size_t i = 0; i < gauges_.size(); ++i) StartGauge(*gauges_[i], boxes[i]);
}

void Scene::StartGauge(SceneGauge& gauge, const DesignBox& box) {
  gauge.left = int(std::lround(box.x * k_));
  gauge.top = int(std::lround(box.y * k_));
  if (!gauge.host) {
    gauge.width = int(std::lround(box.width * k_));
    gauge.height = int(std::lround(box.height * k_));
    return;
  }
  standin::Host& host = *gauge.host;
  const double design_width = box.width > 0 ? box.width : host.BackgroundWidth();
  gauge.width = std::max(1, int(std::lround(design_width * k_)));
  host.SetScreenWidth(gauge.width);
  host.Install(0);
  host.Initialize();
  gauge.live = true;
  gauge.renderer.emplace(host);
  // The face beneath it, once the gauge has set up its variables; none
  // over a panel bitmap, which carries its own.
  if (gauge.options.printed_scale)
    gauge.renderer->SetFace(FaceOf(host, gauge.renderer->CalibratedNeedle()));
  gauge.height = box.height > 0 ? std::max(1, int(std::lround(box.height * k_)))
                                : gauge.renderer->height();
}

void Scene::StopGauge(SceneGauge& gauge) {
  if (gauge.live && !gauge.host->faulted()) gauge.host->Destroy();
  gauge.live = false;
  gauge.renderer.reset();
  gauge.host.reset();
  gauge.failed = false;
  gauge.path.clear();
}

std::vector<std::pair<int, std::optional<std::string>>> Scene::Reload(
    const std::string& module, const std::function<void()>& refresh) {
  std::vector<std::pair<int, std::optional<std::string>>> made;
  for (size_t i = gauges_.size(); i-- > 0;)
    if (gauges_[i]->module == module) StopGauge(*gauges_[i]);
  refresh();
  for (size_t i = 0; i < gauges_.size(); ++i) {
    SceneGauge& gauge = *gauges_[i];
    if (gauge.module != module) continue;
    std::string error;
    // Its box as it was: an outline stays where the gauge was drawn.
    const int left = gauge.left, top = gauge.top, width = gauge.width, height = gauge.height;
    if (Open(gauge, module, options_, &error)) {
      if (background_.width() > 0) {
        gauge.options.printed_scale = false;
        gauge.options.panel = draw::Colour{};
      }
      StartGauge(gauge, boxes_[i]);
      if (gauge.host->faulted()) error = gauge.host->fault();
      else if (!gauge.host->errors().empty()) error = gauge.host->errors().front();
      if (!error.empty()) error = module + ": " + error;
    }
    if (!error.empty()) {
      StopGauge(gauge);
      gauge.left = left, gauge.top = top, gauge.width = width, gauge.height = height;
      gauge.error = error;
      made.push_back({int(i), error});
    } else {
      gauge.error.clear();
      made.push_back({int(i), std::nullopt});
    }
  }
  frame_stale_ = true;
  return made;
}

Scene::~Scene() {
  // Each module destroyed and unloaded in turn, the last made first.
  for (size_t i = gauges_.size(); i-- > 0;) {
    SceneGauge& gauge = *gauges_[i];
    if (gauge.live) {
      gauge.host->Destroy();
    }
    gauge.renderer.reset();
    gauge.host.reset();
  }
}

std::unique_ptr<Scene> Scene::OfModule(const std::string& path, const SceneOptions& options,
                                       std::string* error) {
  std::unique_ptr<Scene> scene(new Scene);
  scene->options_ = options;
  auto gauge = std::make_unique<SceneGauge>();
  gauge->name = path;
  if (!scene->Open(*gauge, path, options, error)) return nullptr;
  scene->design_width_ = gauge->host->BackgroundWidth();
  scene->design_height_ = gauge->host->BackgroundHeight();
  scene->width_ = options.width;
  scene->gauges_.push_back(std::move(gauge));
  scene->Start({DesignBox{}});
  return scene;
}

std::unique_ptr<Scene> Scene::SideBySide(const std::vector<std::string>& paths,
                                         const SceneOptions& options, std::string* error) {
  constexpr int kMargin = 16, kCaptionHeight = 22;
  std::unique_ptr<Scene> scene(new Scene);
  scene->options_ = options;
  int tallest = 0;
  for (const std::string& path : paths) {
    auto gauge = std::make_unique<SceneGauge>();
    gauge->name = path;
    if (!scene->Open(*gauge, path, options, error)) return nullptr;
    tallest = std::max(tallest, int(gauge->host->BackgroundHeight()));
    scene->gauges_.push_back(std::move(gauge));
  }
  std::vector<DesignBox> boxes;
  int x = kMargin;
  for (size_t i = 0; i < paths.size(); ++i) {
    const standin::Host& host = *scene->gauges_[i]->host;
    const int w = host.BackgroundWidth(), h = host.BackgroundHeight();
    boxes.push_back({double(x), double(kMargin + (tallest - h) / 2)});
    scene->labels_.push_back({Stem(paths[i]), {x + w / 2.0, kMargin + tallest + kCaptionHeight / 2.0 + 4},
                              9, kCaption});
    x += w + kMargin;
  }
  scene->design_width_ = x;
  scene->design_height_ = tallest + 2 * kMargin + kCaptionHeight;
  scene->fill_ = kRowPanel;
  scene->width_ = options.width;
  scene->Start(boxes);
  return scene;
}

std::unique_ptr<Scene> Scene::OfPanelWindow(const std::string& cfg_path,
                                            const std::vector<std::string>& gauge_dirs,
                                            int window, const SceneOptions& options,
                                            std::string* error,
                                            std::vector<std::string>* warnings) {
  constexpr double kUnservedSide = 64;
  constexpr size_t kMaxPanelCfg = 1u << 20;
  // Each modules' folder must be one: else its lines would be drawn unserved.
  for (const std::string& gauges_dir : gauge_dirs) {
    const DWORD folder_attributes = GetFileAttributesW(standin::NativeWidePath(gauges_dir).c_str());
    if (folder_attributes == INVALID_FILE_ATTRIBUTES ||
        !(folder_attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      *error = gauges_dir + (folder_attributes == INVALID_FILE_ATTRIBUTES ? ": no such folder"
                                                                           : ": not a folder");
      return nullptr;
    }
  }
  const std::optional<std::string> text = ReadInputFile(cfg_path, kMaxPanelCfg, error);
  if (!text) return nullptr;
  const PanelWindow panel = ReadPanelWindow(*text, window);
  char section[32];
  std::snprintf(section, sizeof section, "[Window%02d]", window);
  if (!panel.found) {
    *error = cfg_path + ": no " + section + " section";
    return nullptr;
  }
  if (panel.file.empty()) {
    *error = cfg_path + ": " + section + " names no bitmap (file=)";
    return nullptr;
  }
  // The bitmap lies beside the panel.cfg unless its name says otherwise.
  const bool absolute = panel.file[0] == '/' || panel.file[0] == '\\' ||
                        (panel.file.size() > 1 && panel.file[1] == ':');
  const size_t slash = cfg_path.find_last_of("/\\");
  const std::string folder = slash == std::string::npos ? "" : cfg_path.substr(0, slash + 1);
  std::unique_ptr<Scene> scene(new Scene);
  scene->options_ = options;
  const std::string bitmap = absolute ? panel.file : folder + panel.file;
  if (!ReadBmp(bitmap, &scene->background_, error)) return nullptr;
  scene->inputs_ = {cfg_path, bitmap};
  scene->design_width_ = scene->background_.width();
  scene->design_height_ = scene->background_.height();
  scene->width_ = options.width;

  // A line's module is the first folder's that holds its file.
  auto module_path = [&](const std::string& module, std::string* elsewhere) {
    std::vector<std::string> paths;
    for (const std::string& gauges_dir : gauge_dirs) {
      const char* separator = gauges_dir.find('/') == std::string::npos ? "\\" : "/";
      paths.push_back(gauges_dir + separator + module);
      const DWORD attributes = GetFileAttributesW(standin::NativeWidePath(paths.back()).c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return paths.back();
    }
    // In none of them: the first folder's path names the trouble.
    for (size_t i = 1; i < gauge_dirs.size(); ++i)
      *elsewhere += (i == 1 ? " (nor in " : ", ") + gauge_dirs[i] +
                    (i + 1 == gauge_dirs.size() ? ")" : "");
    return paths.front();
  };
  std::vector<DesignBox> boxes;
  for (const PanelGaugeLine& line : panel.gauges) {
    auto gauge = std::make_unique<SceneGauge>();
    gauge->name = cfg_path + ":" + std::to_string(line.line) + ": " + line.text;
    gauge->label = line.module.empty() ? line.text.substr(0, line.text.find('=')) : line.module;
    std::string problem = line.problem;
    // A gauge wholly off the bitmap is not loaded at all (preview/panel_bounds.h).
    if (problem.empty() && WhollyOutside(line, scene->design_width_, scene->design_height_)) {
      warnings->push_back(gauge->name + ": lies wholly outside the " +
                          std::to_string(scene->design_width_) + " x " +
                          std::to_string(scene->design_height_) + " panel bitmap; skipped");
      continue;
    }
    std::string elsewhere;
    if (problem.empty() &&
        scene->Open(*gauge, module_path(line.module, &elsewhere), options, &problem)) {
      // Over the panel bitmap, which carries the faces: no face of the
      // preview's own, nothing beneath the module.
      gauge->options.printed_scale = false;
      gauge->options.panel = draw::Colour{};
      boxes.push_back({double(line.x), double(line.y), double(line.width), double(line.height)});
    } else {
      warnings->push_back(gauge->name + ": " + problem + elsewhere);
      const double side = line.width ? line.width : kUnservedSide;
      boxes.push_back({double(line.x), double(line.y), side, line.height ? line.height : side});
    }
    scene->gauges_.push_back(std::move(gauge));
  }
  scene->Start(boxes);
  return scene;
}

void Scene::Set(const std::vector<std::pair<uint32_t, double>>& values) {
  for (const auto& [token, value] : values) aircraft_.Set(token, value);
}

int Scene::GaugeAt(int x, int y) const {
  for (size_t i = gauges_.size(); i-- > 0;) {
    const SceneGauge& g = *gauges_[i];
    if (g.live && x >= g.left && x < g.left + g.width && y >= g.top && y < g.top + g.height)
      return int(i);
  }
  return -1;
}

std::optional<uint32_t> Scene::ClickGauge(int index, int x, int y, uint32_t event) {
  if (index < 0 || size_t(index) >= gauges_.size() || !gauges_[index]->live) return std::nullopt;
  int gx, gy;
  GaugePoint(index, x, y, &gx, &gy);
  return gauges_[index]->host->Click(gx, gy, event);
}

void Scene::GaugePoint(int index, int x, int y, int* gx, int* gy) const {
  const SceneGauge& gauge = *gauges_[index];
  const int own_height = gauge.renderer->height();
  *gx = x - gauge.left;
  *gy = gauge.height == own_height
            ? y - gauge.top
            : int(std::floor((y - gauge.top) * double(own_height) / gauge.height));
}

std::optional<uint32_t> Scene::Click(int x, int y, uint32_t event, int* gauge) {
  const int index = GaugeAt(x, y);
  if (gauge) *gauge = index;
  return ClickGauge(index, x, y, event);
}

void Scene::Update() {
  for (auto& gauge : gauges_) {
    if (!gauge->live) continue;
    gauge->host->Update();
    gauge->renderer->Advance();
  }
}

draw::Canvas Scene::Render() {
  bool changed;
  return Frame(&changed);
}

const draw::Canvas& Scene::Frame(bool* changed) {
  bool any = frame_stale_;
  bool composing = false;
  size_t cached = 0;  // pixels of the gauges' frames kept from this frame
  std::vector<Part> parts(gauges_.size());
  // The picture composed afresh from the gauges before `end` on: once a
  // gauge's picture changed, or before a gauge beyond the budget lets go
  // of its frame.
  auto compose_to = [&](size_t end) {
    if (composing) return;
    if (base_.width() != width_ || base_.height() != height_) {
      base_.Reset(width_, height_, fill_);
      if (background_.width() > 0) base_.DrawScaled(background_, k_);
    }
    frame_.CopyFrom(base_);
    composing = true;
    for (size_t j = 0; j < end; ++j) {
      const SceneGauge& gauge = *gauges_[j];
      if (gauge.live && !gauge.failed)
        Place(gauge, parts[j]);
      else
        DrawOutline(gauge);
    }
  };
  for (size_t i = 0; i < gauges_.size(); ++i) {
    SceneGauge& gauge = *gauges_[i];
    if (gauge.live && !gauge.failed) {
      gauge.host->Update();
      try {
        parts[i] = RenderPart(gauge);
        if (!parts[i].picture) continue;  // off the canvas
        // What each gauge drew is kept for the next frame (what does not
        // move, the filtered copies) up to a few pictures' worth for all;
        // beyond that a gauge's is made anew every frame, so it counts as
        // changed every frame.
        const size_t kept = gauge.renderer->KeptPixels();
        const bool over = cached + kept > kCachedPictures * size_t(width_) * height_;
        if (over || gauge.renderer->changed()) any = true;
        if (any) compose_to(i);
        if (composing) Place(gauge, parts[i]);
        if (over)
          gauge.renderer->Trim();
        else
          cached += kept;
        continue;
      } catch (const std::bad_alloc&) {
        // This gauge alone: an outline from now on, the rest drawn.
        gauge.renderer->Trim();
        gauge.label = "out of memory";
        gauge.failed = true;
        std::fprintf(stderr, "%s: out of memory; drawn as an outline\n", gauge.name.c_str());
        any = true;
      }
    }
    if (any) compose_to(i);
    if (composing) DrawOutline(gauge);
  }
  *changed = any;
  if (!any) return frame_;
  compose_to(gauges_.size());
  for (const Label& label : labels_)
    frame_.Text(label.text, {label.centre.x * k_, label.centre.y * k_}, label.height * k_,
                label.colour);
  frame_stale_ = false;
  return frame_;
}

void Scene::DrawOutline(const SceneGauge& gauge) {
  const double inset = std::max(1.0, k_);
  frame_.StrokeRect(gauge.left, gauge.top, gauge.left + gauge.width, gauge.top + gauge.height,
                    inset, kUnserved);
  const double fit =
      (gauge.width - 4 * inset) / std::max(1.0, draw::Canvas::TextWidth(gauge.label, 1.0));
  if (gauge.error.empty() || gauge.failed) {
    frame_.Text(gauge.label, {gauge.left + gauge.width / 2.0, gauge.top + gauge.height / 2.0},
                std::min(9 * k_, fit), kUnserved);
    return;
  }
  // A module that no longer loads: its reason beneath, in lines that fit.
  const double size = std::max(4.0, std::min(7.0 * k_, gauge.width / 40.0));
  const std::vector<std::string> lines =
      Wrapped(gauge.error, (gauge.width - 4 * inset) / draw::Canvas::TextWidth("m", size));
  const double line_height = size * 1.8;
  double y = gauge.top + gauge.height / 2.0 - line_height * lines.size() / 2.0;
  for (const std::string& line : lines) {
    frame_.Text(line, {gauge.left + gauge.width / 2.0, y + line_height / 2}, size, kUnserved);
    y += line_height;
  }
}

Scene::Part Scene::RenderPart(SceneGauge& gauge) {
  // Only the part of the gauge on the canvas is drawn, in its own on-screen
  // pixels (rows before any stretch).
  Part part;
  part.first = std::max(0, -gauge.top), part.last = std::min(gauge.height, height_ - gauge.top);
  part.left = std::max(0, -gauge.left);
  const int right = std::min(gauge.width, width_ - gauge.left);
  if (part.first >= part.last || part.left >= right) {
    gauge.renderer->Advance();  // off the canvas: its callbacks still called
    return part;
  }
  const int own_height = gauge.renderer->height();
  part.top = part.first;
  int bottom = part.last;
  if (own_height != gauge.height)
    SourceRows(own_height, gauge.height, part.first, part.last, &part.top, &bottom);
  gauge.options.clip = {part.left, part.top, right, bottom};
  part.picture = &gauge.renderer->Render(gauge.options);
  return part;
}

void Scene::Place(const SceneGauge& gauge, const Part& part) {
  if (!part.picture) return;
  const int own_height = gauge.renderer->height();
  if (own_height == gauge.height)
    frame_.DrawAt(*part.picture, gauge.left + part.left, gauge.top + part.top);
  else
    frame_.DrawAt(Stretched(*part.picture, part.top, own_height, gauge.height, part.first,
                            part.last),
                  gauge.left + part.left, gauge.top + part.first);
}

std::vector<std::string> Scene::inputs() const {
  std::vector<std::string> files = inputs_;
  for (const auto& gauge : gauges_)
    if (!gauge->path.empty()) files.push_back(gauge->path);
  return files;
}

std::optional<std::string> Scene::Trouble() const {
  for (const auto& gauge : gauges_) {
    if (!gauge->host) continue;
    if (gauge->host->faulted()) return gauge->name + ": " + gauge->host->fault();
    if (!gauge->host->errors().empty()) return gauge->name + ": " + gauge->host->errors().front();
  }
  return std::nullopt;
}

}  // namespace preview
