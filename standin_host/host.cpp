#include "standin_host/host.h"

#include <algorithm>
#include <cstdio>

#include "module_checker/module_checker.h"
#include "standin_host/bitmap_resource.h"
#include "standin_host/module_call.h"
#include "standin_host/native_path.h"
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

// Why LoadLibrary refused a file that the checker accepted.
std::string LoadFailure(DWORD code) {
  switch (code) {
    case ERROR_MOD_NOT_FOUND: return "a library it imports is missing";
    case ERROR_PROC_NOT_FOUND: return "a routine it imports is missing";
    case ERROR_BAD_EXE_FORMAT: return "not a 32-bit Windows library";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return "out of memory";
    default: return "Windows error " + std::to_string(code);
  }
}

// Larger files are refused before they are read: no gauge comes close.
constexpr uint64_t kMaxModuleFileSize = module_check::kMaxImageSize;

// The whole file, or false with one message naming what is wrong with it.
bool ReadModuleFile(const std::string& path, const std::wstring& native, std::string* bytes,
                    std::string* error) {
  const DWORD attributes = GetFileAttributesW(native.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD code = GetLastError();
    *error = path + (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ||
                             code == ERROR_INVALID_NAME
                         ? ": no such file"
                         : ": cannot be read (Windows error " + std::to_string(code) + ")");
    return false;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    *error = path + ": is a folder, not a gauge module";
    return false;
  }
  HANDLE file = CreateFileW(native.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    *error = path + (code == ERROR_ACCESS_DENIED        ? ": cannot be read (access denied)"
                     : code == ERROR_SHARING_VIOLATION ? ": cannot be read (another program holds it open)"
                     : ": cannot be read (Windows error " + std::to_string(code) + ")");
    return false;
  }
  LARGE_INTEGER size{};
  bool read = GetFileSizeEx(file, &size);
  if (read && uint64_t(size.QuadPart) > kMaxModuleFileSize) {
    CloseHandle(file);
    *error = path + ": not a gauge module (" + std::to_string(size.QuadPart) +
             " bytes, more than " + std::to_string(kMaxModuleFileSize) + ")";
    return false;
  }
  bytes->assign(read ? size_t(size.QuadPart) : 0, '\0');
  DWORD got = 0;
  if (read && !bytes->empty())
    read = ReadFile(file, bytes->data(), DWORD(bytes->size()), &got, nullptr) && got == bytes->size();
  CloseHandle(file);
  if (!read) *error = path + ": cannot be read (Windows error " + std::to_string(GetLastError()) + ")";
  return read;
}

// The checker's verdict as the host reports it.
std::string Refusal(const std::string& path, const module_check::Problem& problem) {
  // A library without the two records is no gauge at all; say so first.
  const bool foreign = problem.record == "PE header" || problem.record == "Exports";
  return path + ": " + (foreign ? "not a gauge module: " : "") + problem.Message();
}

// [begin, end) of the loaded image's writable sections.
std::vector<std::pair<uint32_t, uint32_t>> WritableSections(HMODULE module) {
  std::vector<std::pair<uint32_t, uint32_t>> ranges;
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(
      reinterpret_cast<const char*>(module) + dos->e_lfanew);
  const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
  for (unsigned i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section)
    if (section->Characteristics & IMAGE_SCN_MEM_WRITE)
      ranges.emplace_back(Address(module) + section->VirtualAddress,
                          Address(module) + section->VirtualAddress + section->Misc.VirtualSize);
  return ranges;
}

bool Contains(const std::vector<uint32_t>& list, uint32_t value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", unsigned(value));
  return text;
}

}  // namespace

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
  const std::wstring native = NativeWidePath(path);
  // Nothing of the module runs, not even its entry routine, before its
  // file checks out as the loader will lay it out.
  std::string bytes;
  if (!ReadModuleFile(path, native, &bytes, error)) return false;
  uint32_t preferred_base = 0;
  std::string map_error;
  auto mapped = module_check::MapPeFile(reinterpret_cast<const uint8_t*>(bytes.data()),
                                        bytes.size(), &preferred_base, &map_error);
  if (!mapped) {
    *error = path + ": cannot be loaded: not a 32-bit Windows library (" + map_error + ")";
    return false;
  }
  if (auto problem = module_check::CheckModule(
          {mapped->data(), uint32_t(mapped->size()), preferred_base})) {
    *error = Refusal(path, *problem);
    return false;
  }
  mapped.reset();
  bytes.clear();

  // The entry routine runs inside LoadLibrary, under the fault guard.
  struct Loading {
    const wchar_t* path;
    HMODULE module;
  } loading{native.c_str(), nullptr};
  Fault fault;
  CallName call_name;  // "entry routine of x.gau" to the watchdog
  call_name.routine = [](const void*) { return std::string("entry routine"); };
  call_name.file = path.c_str();
  bool returned;
  {
    RunningModule running(this);
    returned = RunGuarded(
        [](void* opaque) {
          auto* loading = static_cast<Loading*>(opaque);
          loading->module = LoadLibraryW(loading->path);
        },
        &loading, &fault, &call_name);
  }
  if (!returned) {
    // The loader was left half-way; the library stays as it is.
    *error = path + ": entry routine: " + DescribeFault(fault) + " at " +
             DescribeAddress(fault.address);
    return false;
  }
  HMODULE module = loading.module;
  if (!module) {
    *error = path + ": cannot be loaded: " + LoadFailure(GetLastError());
    return false;
  }
  // Checked again as loaded, relocated, and before anything in it is
  // called or written.
  const uint32_t size = LoadedImageSize(module);
  if (auto problem = module_check::CheckModule(ImageOf(module, size))) {
    *error = Refusal(path, *problem);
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
  imports_ = imports;
  linkage_ = linkage;
  writable_ = WritableSections(module);
  imports_->services = ServicesTable();
  gauge_ = linkage_->gauges[0];
  for (ElementHeader* element : Elements()) {
    auto add = [&](HostVariable* variable) { element_variables_.push_back(Address(variable)); };
    if (element->kind == layout::kKindNeedle) {
      add(&reinterpret_cast<NeedleElement*>(element)->source);
    } else if (element->kind == layout::kKindSlider) {
      auto* slider = reinterpret_cast<SliderElement*>(element);
      add(&slider->x.source);
      add(&slider->y.source);
    } else if (element->kind == layout::kKindSprite) {
      auto* sprite = reinterpret_cast<SpriteElement*>(element);
      add(&sprite->x.source);
      add(&sprite->y.source);
      add(&sprite->rotation.source);
    }
  }
  return true;
}

void Host::Unload() {
  if (module_) FreeLibrary(module_);
  module_ = nullptr;
  image_size_ = 0;
  imports_ = nullptr;
  linkage_ = nullptr;
  gauge_ = nullptr;
  image_ = nullptr;
  image_has_mouse_list_ = false;
  writable_.clear();
  initialized_variables_.clear();
  known_mouse_lists_.clear();
  element_variables_.clear();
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
  RunningModule running(this);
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

// A fresh record for every install (and for a first draw at initialise),
// so that a width address taken from an earlier one is told apart. The
// records before stay readable, so such an address harms nobody.
void Host::NewImage(ElementHeader* root) {
  image_ = &image_records_[next_image_record_];
  next_image_record_ = (next_image_record_ + 1) % std::size(image_records_);
  *image_ = {};
  image_has_mouse_list_ = false;
  image_->bitmap_id = root->bitmap_id;
  image_->width = requested_width_ ? requested_width_ : BackgroundWidth();
  const int32_t background = BackgroundWidth();
  image_->height = background > 0 ? int32_t(int64_t(BackgroundHeight()) * image_->width /
                                            background)
                                  : 0;
  reinterpret_cast<StaticImageElement*>(root)->image = image_;
}

// A list is only known when the module hands it over, so it is checked
// here; a list that fails is refused and nothing of it is hit-tested.
void Host::InstallMouseRects(MouseRect* list, int32_t* width_address) {
  mouse_rects_ = nullptr;
  width_address_ = nullptr;
  if (!Contains(known_mouse_lists_, Address(list))) known_mouse_lists_.push_back(Address(list));
  if (auto problem = module_check::CheckMouseRects(ImageOf(module_, image_size_), Address(list))) {
    errors_.push_back("MouseRectsInstall: " + problem->Message());
    return;
  }
  mouse_rects_ = list;
  width_address_ = width_address;
  image_has_mouse_list_ = true;
}

// A whole HostVariable inside a writable section of the module, on a word
// boundary.
bool Host::IsHostVariable(uint32_t address) const {
  if (address % 4) return false;
  for (const auto& [begin, end] : writable_)
    if (address >= begin && uint64_t(address) + sizeof(HostVariable) <= end) return true;
  return false;
}

bool Host::IsElementVariable(uint32_t address) const {
  return Contains(element_variables_, address);
}

void Host::Record(uint32_t slot, const std::vector<uint32_t>& args) {
  if (calls_.size() < call_limit_)
    calls_.push_back({slot, args});
  else
    ++dropped_calls_;
}

void Host::Refuse(uint32_t slot, const std::string& what) {
  if (fault_.empty()) fault_ = ServiceName(slot) + ": " + what;
}

bool Host::Acceptable(uint32_t slot, const std::vector<uint32_t>& args) {
  const uint32_t root = Address(this->root());
  const uint32_t gauge = Address(gauge_);
  auto refuse = [&](const std::string& what) {
    Refuse(slot, what);
    return false;
  };
  switch (slot) {
    case layout::kSlotElementsQuery:
    case layout::kSlotElementsInstall:
    case layout::kSlotElementsInitialize:
    case layout::kSlotElementsUpdate:
    case layout::kSlotElementsGenerate:
    case layout::kSlotElementsDraw:
    case layout::kSlotElementsDestroy:
      if (args[0] != root)
        return refuse(Hex(args[0]) + " is not the gauge's root element (" + Hex(root) + ")");
      return true;
    case layout::kSlotMouseRectsInstall: {
      if (args[1] != gauge)
        return refuse(Hex(args[1]) + " is not the gauge's header (" + Hex(gauge) + ")");
      const auto* drawn = reinterpret_cast<StaticImageElement*>(this->root())->image;
      const uint32_t width = image_ && drawn == image_ ? Address(&image_->width) : 0;
      if (args[2] != width)
        return refuse("width address " + Hex(args[2]) + " is not the width in the image record "
                      "the root names now (" + Hex(width) + ")");
      return true;
    }
    case layout::kSlotMouseRectsRegister:
    case layout::kSlotMouseRectsUnregister:
      if (args[1] != gauge)
        return refuse(Hex(args[1]) + " is not the gauge's header (" + Hex(gauge) + ")");
      if (!Contains(known_mouse_lists_, args[0]))
        return refuse(Hex(args[0]) + " is no mouse list the gauge has installed");
      return true;
    case layout::kSlotVariableInitialize:
      if (!IsHostVariable(args[0]))
        return refuse(Hex(args[0]) + " is no host variable in the module's writable data");
      return true;
    case layout::kSlotVariableRefresh:
      if (!Contains(initialized_variables_, args[0]) && !IsElementVariable(args[0]))
        return refuse(Hex(args[0]) + " is no host variable the gauge has initialised");
      return true;
    default:
      return true;
  }
}

uint32_t Host::OnService(uint32_t slot, std::vector<uint32_t> args) {
  Record(slot, args);
  if (!Acceptable(slot, args)) return 0;
  auto pointer = [&](size_t i) { return reinterpret_cast<void*>(uintptr_t(args[i])); };
  switch (slot) {
    case layout::kSlotElementsInstall:
      NewImage(static_cast<ElementHeader*>(pointer(0)));
      break;
    case layout::kSlotElementsInitialize: {
      // The image is drawn now; a record no mouse list has taken is replaced.
      auto* root = static_cast<StaticImageElement*>(pointer(0));
      if (image_ && root->image == image_ && !image_has_mouse_list_)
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
      mouse_rects_registered_ = mouse_rects_ && mouse_rects_ == pointer(0);
      break;
    case layout::kSlotMouseRectsUnregister:
      mouse_rects_registered_ = false;
      mouse_rects_ = nullptr;
      width_address_ = nullptr;
      break;
    case layout::kSlotSendKeyEvent:
      aircraft_->OnKeyEvent(args[0], args[1]);
      break;
    case layout::kSlotVariableInitialize:
      if (!Contains(initialized_variables_, args[0])) initialized_variables_.push_back(args[0]);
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
  Record(slot, {});
}

void Host::OnForeignRecord(uint32_t slot, std::vector<uint32_t> args) {
  Record(slot, args);
  Refuse(slot, Hex(args[0]) + " is not one of this module's records" +
                   (HostFor(args[0]) ? " (it lies in another loaded module)" : ""));
}

}  // namespace standin
