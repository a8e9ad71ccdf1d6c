#include "standin_host/host.h"

#include "module_checker/module_checker.h"
#include "standin_host/bitmap_resource.h"
#include "standin_host/module_call.h"
#include "standin_host/services_table.h"

namespace standin {
namespace {

// SizeOfImage of a module as the loader mapped it; the loader has already
// accepted these headers.
uint32_t LoadedImageSize(HMODULE module) {
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(
      reinterpret_cast<const char*>(module) + dos->e_lfanew);
  return nt->OptionalHeader.SizeOfImage;
}

module_check::Image ImageOf(HMODULE module, uint32_t size) {
  return {reinterpret_cast<const uint8_t*>(module), size, uint32_t(uintptr_t(module))};
}

}  // namespace

Host::Host() : previous_(ActiveHost()) { SetActiveHost(this); }

Host::~Host() {
  Unload();
  SetActiveHost(previous_);
}

bool Host::Load(const std::string& path, std::string* error) {
  Unload();
  std::string entry_fault;
  HMODULE module = LoadModuleGuarded(path, &entry_fault);
  if (!entry_fault.empty()) {
    *error = path + ": " + entry_fault;
    return false;
  }
  if (!module) {
    *error = path + ": cannot be loaded (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  // Nothing in the module is called or written before its records check out.
  const uint32_t size = LoadedImageSize(module);
  if (auto problem = module_check::CheckModule(ImageOf(module, size))) {
    // A library without the two records is no gauge at all; say so first.
    const bool foreign = problem->record == "PE header" || problem->record == "Exports";
    *error = path + ": " + (foreign ? "not a gauge module: " : "") + problem->Message();
    FreeLibrary(module);
    return false;
  }
  auto* imports = reinterpret_cast<ModuleImports*>(GetProcAddress(module, "ImportTable"));
  auto* linkage = reinterpret_cast<ModuleLinkage*>(GetProcAddress(module, "Linkage"));
  if (!imports || !linkage) {
    *error = path + ": not a gauge module (it does not export " +
             (imports ? "Linkage" : "ImportTable") + ")";
    FreeLibrary(module);
    return false;
  }
  module_ = module;
  image_size_ = size;
  fault_.clear();
  errors_.clear();
  imports_ = imports;
  linkage_ = linkage;
  imports_->services = ServicesTable();
  gauge_ = linkage_->gauges[0];
  return true;
}

void Host::Unload() {
  if (module_) FreeLibrary(module_);
  module_ = nullptr;
  image_size_ = 0;
  imports_ = nullptr;
  linkage_ = nullptr;
  gauge_ = nullptr;
  image_.reset();
  mouse_rects_ = nullptr;
  mouse_rects_registered_ = false;
  width_address_ = nullptr;
}

std::vector<ElementHeader*> Host::Elements() const {
  std::vector<ElementHeader*> elements;
  std::vector<ElementHeader*> pending;
  if (root()) pending.push_back(root());
  while (!pending.empty()) {
    ElementHeader* element = pending.back();
    pending.pop_back();
    elements.push_back(element);
    if (!element->children) continue;
    size_t count = 0;
    while (element->children[count]) ++count;
    for (size_t i = count; i-- > 0;) pending.push_back(element->children[i]);
  }
  return elements;
}

double Host::Variable(uint32_t token) const {
  auto found = variables_.find(token);
  if (found != variables_.end()) return found->second;
  return token == kBarometricToken ? kStandardPressure : 0.0;
}

template <class Result, class Name, class Call>
Result Host::Guarded(Name name, Call call) {
  if (!module_ || faulted()) return Result{};
  struct Context {
    Call* call;
    Result result;
  } context{&call, Result{}};
  Fault fault;
  CallName call_name;  // for the watchdog: made only when a call runs over
  call_name.routine = [](const void* name) { return std::string((*static_cast<const Name*>(name))()); };
  call_name.context = &name;
  call_name.module = module_;
  const bool returned = RunGuarded(
      [](void* opaque) {
        auto* context = static_cast<Context*>(opaque);
        context->result = (*context->call)();
      },
      &context, &fault, &call_name);
  if (returned) return context.result;
  fault_ = std::string(name()) + ": " + DescribeFault(fault) + " at " +
           DescribeAddress(fault.address);
  return Result{};
}

uint32_t Host::Query() {
  return Guarded<uint32_t>([] { return "QueryRoutine"; }, [&] { return CallChecked(gauge_->query); });
}
uint32_t Host::Install(uint32_t parameter) {
  return Guarded<uint32_t>([] { return "InstallRoutine"; },
                           [&] { return CallChecked(gauge_->install, parameter); });
}
uint32_t Host::Initialize() {
  return Guarded<uint32_t>([] { return "InitializeRoutine"; },
                           [&] { return CallChecked(gauge_->initialize); });
}
uint32_t Host::Update() {
  return Guarded<uint32_t>([] { return "UpdateRoutine"; }, [&] { return CallChecked(gauge_->update); });
}
uint32_t Host::Generate(uint32_t parameter) {
  return Guarded<uint32_t>([] { return "GenerateRoutine"; },
                           [&] { return CallChecked(gauge_->generate, parameter); });
}
uint32_t Host::Draw() {
  return Guarded<uint32_t>([] { return "DrawRoutine"; }, [&] { return CallChecked(gauge_->draw); });
}
uint32_t Host::Destroy() {
  return Guarded<uint32_t>([] { return "DestroyRoutine"; }, [&] { return CallChecked(gauge_->destroy); });
}

// "NeedleElement #2.source_callback", numbered as the module checker numbers
// elements (parent before child, from 1).
std::string Host::CallbackName(ValueCallback callback, const HostVariable* variable) const {
  const auto elements = Elements();
  for (size_t i = 0; i < elements.size(); ++i) {
    const std::string number = " #" + std::to_string(i + 1) + ".";
    ElementHeader* element = elements[i];
    if (element->kind == layout::kKindNeedle) {
      auto* needle = reinterpret_cast<NeedleElement*>(element);
      if (variable == &needle->source) return "NeedleElement" + number + "source_callback";
    } else if (element->kind == layout::kKindSlider) {
      auto* slider = reinterpret_cast<SliderElement*>(element);
      if (variable == &slider->x.source) return "SliderElement" + number + "callback_x";
      if (variable == &slider->y.source) return "SliderElement" + number + "callback_y";
    } else if (element->kind == layout::kKindSprite) {
      auto* sprite = reinterpret_cast<SpriteElement*>(element);
      if (variable == &sprite->x.source) return "SpriteElement" + number + "callback_x";
      if (variable == &sprite->y.source) return "SpriteElement" + number + "callback_y";
      if (variable == &sprite->rotation.source)
        return "SpriteElement" + number + "callback_rotation";
    }
  }
  return "value callback at " + DescribeAddress(Address(callback));
}

// "MouseRect #4.handler", numbered from 1 as in the installed list.
std::string Host::HandlerName(MouseHandler handler) const {
  if (mouse_rects_) {
    for (size_t i = 0; mouse_rects_[i].kind != layout::kRectEnd; ++i)
      if (mouse_rects_[i].handler == handler)
        return "MouseRect #" + std::to_string(i + 1) + ".handler";
  }
  return "mouse handler at " + DescribeAddress(Address(handler));
}

void Host::SetScreenWidth(int32_t width) {
  requested_width_ = width;
  if (image_) image_->width = width;
}

int32_t Host::BackgroundWidth() const {
  auto bitmap = FindBitmap(module_, layout::kBackgroundBitmapId);
  return bitmap ? bitmap->width : 0;
}

int32_t Host::BackgroundHeight() const {
  auto bitmap = FindBitmap(module_, layout::kBackgroundBitmapId);
  return bitmap ? bitmap->height : 0;
}

double Host::CallValue(ValueCallback callback, HostVariable* variable) {
  // An element's own variables are kept current by the host itself.
  variable->value = Variable(variable->token);
  return Guarded<double>([&] { return CallbackName(callback, variable); },
                         [&] { return CallChecked(callback, variable); });
}

uint32_t Host::CallHandler(MouseHandler handler, int32_t x, int32_t y, uint32_t event) {
  PixelPoint position{x, y};
  return Guarded<uint32_t>([&] { return HandlerName(handler); },
                           [&] { return CallChecked(handler, &position, event); });
}

const MouseRect* Host::HotspotAt(int32_t x, int32_t y) const {
  if (!mouse_rects_ || !mouse_rects_registered_) return nullptr;
  // Boxes are in background pixels; the point is on screen.
  const int32_t background = BackgroundWidth();
  const int32_t screen = screen_width();
  if (background <= 0 || screen <= 0) return nullptr;
  const double scale = double(background) / screen;
  const double bx = x * scale;
  const double by = y * scale;
  const MouseRect* group = nullptr;
  for (const MouseRect* rect = mouse_rects_; rect->kind != layout::kRectEnd; ++rect) {
    if (rect->kind == layout::kRectGroupBegin) group = rect;
    if (rect->kind == layout::kRectGroupEnd) group = nullptr;
    if (rect->kind != layout::kRectHotspot || !group || !rect->handler) continue;
    const double left = group->x + rect->x;
    const double top = group->y + rect->y;
    if (bx >= left && bx < left + rect->width && by >= top && by < top + rect->height)
      return rect;
  }
  return nullptr;
}

std::optional<uint32_t> Host::Click(int32_t x, int32_t y, uint32_t event) {
  const MouseRect* hotspot = HotspotAt(x, y);
  if (!hotspot) return std::nullopt;
  return CallHandler(hotspot->handler, x, y, event);
}

void Host::InstallImage(ElementHeader* root) {
  // One image record per loaded gauge, so that every install hands the
  // module the same width address.
  if (!image_) image_ = std::make_unique<ImageRecord>();
  image_->bitmap_id = root->bitmap_id;
  image_->width = requested_width_ ? requested_width_ : BackgroundWidth();
  const int32_t background = BackgroundWidth();
  image_->height = background > 0 ? int32_t(int64_t(BackgroundHeight()) * image_->width /
                                            background)
                                  : 0;
  reinterpret_cast<StaticImageElement*>(root)->image = image_.get();
}

// A list is only known when the module hands it over, so it is checked
// here; a list that fails is refused and nothing of it is hit-tested.
void Host::InstallMouseRects(MouseRect* list, int32_t* width_address) {
  mouse_rects_ = nullptr;
  width_address_ = nullptr;
  if (auto problem = module_check::CheckMouseRects(ImageOf(module_, image_size_), Address(list))) {
    errors_.push_back("MouseRectsInstall: " + problem->Message());
    return;
  }
  mouse_rects_ = list;
  width_address_ = width_address;
}

uint32_t Host::OnService(uint32_t slot, std::vector<uint32_t> args) {
  calls_.push_back({slot, args});
  auto pointer = [&](size_t i) { return reinterpret_cast<void*>(uintptr_t(args[i])); };
  switch (slot) {
    case layout::kSlotElementsInstall:
      InstallImage(static_cast<ElementHeader*>(pointer(0)));
      break;
    case layout::kSlotElementsDestroy:
      reinterpret_cast<StaticImageElement*>(pointer(0))->image = nullptr;
      break;
    case layout::kSlotMouseRectsInstall:
      InstallMouseRects(static_cast<MouseRect*>(pointer(0)), static_cast<int32_t*>(pointer(2)));
      break;
    case layout::kSlotMouseRectsRegister:
      mouse_rects_registered_ = mouse_rects_ == pointer(0);
      break;
    case layout::kSlotMouseRectsUnregister:
      mouse_rects_registered_ = false;
      mouse_rects_ = nullptr;
      width_address_ = nullptr;
      break;
    case layout::kSlotSendKeyEvent:
      if (args[0] == kAirBrakeEvent) air_brake_position_ = args[1];
      if (args[0] == kBarometricRightEvent)
        variables_[kBarometricToken] = Variable(kBarometricToken) + kBarometricStep * args[1];
      if (args[0] == kBarometricLeftEvent)
        variables_[kBarometricToken] = Variable(kBarometricToken) - kBarometricStep * args[1];
      break;
    case layout::kSlotVariableRefresh: {
      auto* variable = static_cast<HostVariable*>(pointer(0));
      variable->value = Variable(variable->token);
      break;
    }
    default:
      break;
  }
  auto result = service_results_.find(slot);
  return result == service_results_.end() ? 0 : result->second;
}

void Host::OnUnexpectedSlot(uint32_t slot) {
  unexpected_slots_.push_back(slot);
  calls_.push_back({slot, {}});
}

}  // namespace standin
