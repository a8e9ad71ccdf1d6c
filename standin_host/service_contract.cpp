#include "standin_host/service_contract.h"

#include <algorithm>
#include <cstdio>

#include "frame/layout.h"
#include "standin_host/service_log.h"

namespace standin {

namespace {

bool Contains(const std::vector<uint32_t>& list, uint32_t value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// [begin, end) of the loaded image's writable sections.
std::vector<std::pair<uint32_t, uint32_t>> WritableSections(HMODULE module) {
  std::vector<std::pair<uint32_t, uint32_t>> ranges;
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(
      reinterpret_cast<const char*>(module) + dos->e_lfanew);
  const auto* section = IMAGE_FIRST_SECTION(nt);
  for (unsigned i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section)
    if (section->Characteristics & IMAGE_SCN_MEM_WRITE)
      ranges.emplace_back(Address(module) + section->VirtualAddress,
                          Address(module) + section->VirtualAddress + section->Misc.VirtualSize);
  return ranges;
}

}  // namespace

std::string HexWord(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", unsigned(value));
  return text;
}

void ServiceContract::Start(HMODULE module, const std::vector<ElementHeader*>& elements) {
  Reset();
  writable_ = WritableSections(module);
  for (ElementHeader* element : elements) {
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
}

void ServiceContract::Reset() {
  writable_.clear();
  initialized_variables_.clear();
  known_mouse_lists_.clear();
  element_variables_.clear();
}

void ServiceContract::VariableInitialized(uint32_t address) {
  if (!Contains(initialized_variables_, address)) initialized_variables_.push_back(address);
}

void ServiceContract::MouseListInstalled(uint32_t address) {
  if (!Contains(known_mouse_lists_, address)) known_mouse_lists_.push_back(address);
}

// A whole HostVariable inside a writable section of the module, on a word
// boundary.
bool ServiceContract::IsHostVariable(uint32_t address) const {
  if (address % 4) return false;
  for (const auto& [begin, end] : writable_)
    if (address >= begin && uint64_t(address) + sizeof(HostVariable) <= end) return true;
  return false;
}

std::string ServiceContract::Breach(uint32_t slot, const std::vector<uint32_t>& args,
                                    const Now& now) const {
  switch (slot) {
    case layout::kSlotElementsQuery:
    case layout::kSlotElementsInstall:
    case layout::kSlotElementsInitialize:
    case layout::kSlotElementsUpdate:
    case layout::kSlotElementsGenerate:
    case layout::kSlotElementsDraw:
    case layout::kSlotElementsDestroy:
      if (args[0] != now.root)
        return HexWord(args[0]) + " is not the gauge's root element (" + HexWord(now.root) + ")";
      return "";
    case layout::kSlotMouseRectsInstall:
      if (args[1] != now.gauge)
        return HexWord(args[1]) + " is not the gauge's header (" + HexWord(now.gauge) + ")";
      if (args[2] != now.width)
        return "width address " + HexWord(args[2]) +
               " is not the width in the image record the root names now (" +
               HexWord(now.width) + ")";
      return "";
    case layout::kSlotMouseRectsRegister:
    case layout::kSlotMouseRectsUnregister:
      if (args[1] != now.gauge)
        return HexWord(args[1]) + " is not the gauge's header (" + HexWord(now.gauge) + ")";
      if (!Contains(known_mouse_lists_, args[0]))
        return HexWord(args[0]) + " is no mouse list the gauge has installed";
      return "";
    case layout::kSlotVariableInitialize:
      if (!IsHostVariable(args[0]))
        return HexWord(args[0]) + " is no host variable in the module's writable data";
      return "";
    case layout::kSlotVariableRefresh:
      if (!Contains(initialized_variables_, args[0]) && !Contains(element_variables_, args[0]))
        return HexWord(args[0]) + " is no host variable the gauge has initialised";
      return "";
    default:
      return "";
  }
}

}  // namespace standin
