#include "standin_host/host.h"

#include "module_checker/module_checker.h"
#include "standin_host/bitmap_resource.h"
#include "standin_host/module_call.h"

namespace standin {

Host::Host() : own_aircraft_(std::make_unique<Aircraft>()), aircraft_(own_aircraft_.get()) {
  RegisterHost(this);
}

Host::Host(Aircraft* aircraft) : aircraft_(aircraft) { RegisterHost(this); }

Host::~Host() {
  Unload();
  UnregisterHost(this);
}

bool Host::Load(const std::string& path, std::string* error) {
  Unload();
  fault_.clear();
  errors_.clear();
  LoadedModule loaded;
  if (!LoadModule(path, this, &loaded, error)) return false;
  loaded_ = loaded;
  loaded_.imports->services = ServicesTable();
  gauge_ = loaded_.linkage->gauges[0];
  contract_.Start(loaded_.module, Elements());
  return true;
}

void Host::Unload() {
  if (loaded_.module) FreeLibrary(loaded_.module);
  loaded_ = {};
  gauge_ = nullptr;
  images_.Reset();
  contract_.Reset();
  mouse_ = {};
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

template <class Result, class Name, class Call>
Result Host::Guarded(Name name, Call call) {
  if (!loaded_.module || faulted()) return Result{};
  Result result{};
  std::string failure;
  if (!GuardedCall(this, loaded_.module, name, call, &result, &failure)) fault_ = failure;
  return result;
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
  if (mouse_.list) {
    for (size_t i = 0; mouse_.list[i].kind != layout::kRectEnd; ++i)
      if (mouse_.list[i].handler == handler)
        return "MouseRect #" + std::to_string(i + 1) + ".handler";
  }
  return "mouse handler at " + DescribeAddress(Address(handler));
}

void Host::SetScreenWidth(int32_t width) {
  requested_width_ = width;
  if (image()) image()->width = width;
}

int32_t Host::BackgroundWidth() const {
  auto bitmap = FindBitmap(loaded_.module, layout::kBackgroundBitmapId);
  return bitmap ? bitmap->width : 0;
}

int32_t Host::BackgroundHeight() const {
  auto bitmap = FindBitmap(loaded_.module, layout::kBackgroundBitmapId);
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
  return standin::HotspotAt(mouse_, BackgroundWidth(), screen_width(), x, y);
}

std::optional<uint32_t> Host::Click(int32_t x, int32_t y, uint32_t event) {
  const MouseRect* hotspot = HotspotAt(x, y);
  if (!hotspot) return std::nullopt;
  return CallHandler(hotspot->handler, x, y, event);
}

// A fresh record for every install (and for a first draw at initialise).
void Host::NewImage(ElementHeader* root) {
  const int32_t width = requested_width_ ? requested_width_ : BackgroundWidth();
  const int32_t background = BackgroundWidth();
  const int32_t height =
      background > 0 ? int32_t(int64_t(BackgroundHeight()) * width / background) : 0;
  images_.New(root, width, height);
}

// A list is only known when the module hands it over, so it is checked
// here; a list that fails is refused and nothing of it is hit-tested.
void Host::InstallMouseRects(MouseRect* list, int32_t* width_address) {
  mouse_.list = nullptr;
  mouse_.width_address = nullptr;
  contract_.MouseListInstalled(Address(list));
  const module_check::Image image{reinterpret_cast<const uint8_t*>(loaded_.module),
                                  loaded_.image_size, Address(loaded_.module)};
  if (auto problem = module_check::CheckMouseRects(image, Address(list))) {
    errors_.push_back("MouseRectsInstall: " + problem->Message());
    return;
  }
  mouse_.list = list;
  mouse_.width_address = width_address;
  images_.TakenByMouseList();
}

void Host::Refuse(uint32_t slot, const std::string& what) {
  if (fault_.empty()) fault_ = ServiceName(slot) + ": " + what;
}

uint32_t Host::OnService(uint32_t slot, std::vector<uint32_t> args) {
  log_.Record(slot, args);
  const auto* drawn = root() ? reinterpret_cast<StaticImageElement*>(root())->image : nullptr;
  const ServiceContract::Now now{Address(root()), Address(gauge_),
                                 image() && drawn == image() ? Address(&image()->width) : 0};
  if (const std::string breach = contract_.Breach(slot, args, now); !breach.empty()) {
    Refuse(slot, breach);
    return 0;
  }
  auto pointer = [&](size_t i) { return reinterpret_cast<void*>(uintptr_t(args[i])); };
  switch (slot) {
    case layout::kSlotElementsInstall:
      NewImage(static_cast<ElementHeader*>(pointer(0)));
      break;
    case layout::kSlotElementsInitialize: {
      // The image is drawn now; a record no mouse list has taken is replaced.
      auto* root = static_cast<StaticImageElement*>(pointer(0));
      if (image() && root->image == image() && !images_.taken_by_mouse_list())
        NewImage(&root->header);
      break;
    }
    case layout::kSlotElementsDestroy:
      static_cast<StaticImageElement*>(pointer(0))->image = nullptr;
      break;
    case layout::kSlotMouseRectsInstall:
      InstallMouseRects(static_cast<MouseRect*>(pointer(0)), static_cast<int32_t*>(pointer(2)));
      break;
    case layout::kSlotMouseRectsRegister:
      mouse_.registered = mouse_.list && mouse_.list == pointer(0);
      break;
    case layout::kSlotMouseRectsUnregister:
      mouse_ = {};
      break;
    case layout::kSlotSendKeyEvent:
      aircraft_->OnKeyEvent(args[0], args[1]);
      break;
    case layout::kSlotVariableInitialize:
      contract_.VariableInitialized(args[0]);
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
  log_.RecordUnexpected(slot);
}

void Host::OnForeignRecord(uint32_t slot, std::vector<uint32_t> args) {
  log_.Record(slot, args);
  Refuse(slot, HexWord(args[0]) + " is not one of this module's records" +
                   (HostFor(args[0]) ? " (it lies in another loaded module)" : ""));
}

}  // namespace standin
