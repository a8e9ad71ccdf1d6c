// Services tables of a test's own, to show that a module reads the
// services cell afresh for every call: the first call through the "first"
// table writes the "second" table into the cell, and every later call must
// arrive through the second one.
#pragma once

#include <cstdint>
#include <vector>

#include "frame/layout.h"
#include "frame/linkage.h"
#include "standin_host/services_table.h"

namespace gauge_test {

class SwappedServices {
 public:
  // Calls (slot numbers) that arrived through the second table.
  static std::vector<uint32_t>& second_table_calls() {
    static std::vector<uint32_t> calls;
    return calls;
  }

  explicit SwappedServices(ModuleImports* imports) : imports_(imports) {
    instance() = this;
    for (int i = 0; i < standin::kServiceTableSlots; ++i)
      first_[i] = second_[i] = host()[i];
    Fill<layout::kSlotElementsQuery, 1>();
    Fill<layout::kSlotElementsInstall, 2>();
    Fill<layout::kSlotElementsInitialize, 1>();
    Fill<layout::kSlotElementsUpdate, 1>();
    Fill<layout::kSlotElementsGenerate, 2>();
    Fill<layout::kSlotElementsDraw, 1>();
    Fill<layout::kSlotElementsDestroy, 1>();
    Fill<layout::kSlotMouseRectsInstall, 3>();
    Fill<layout::kSlotMouseRectsRegister, 2>();
    Fill<layout::kSlotMouseRectsUnregister, 2>();
    Fill<layout::kSlotSendKeyEvent, 2>();
    Fill<layout::kSlotVariableInitialize, 1>();
    Fill<layout::kSlotVariableRefresh, 1>();
    second_table_calls().clear();
    imports_->services = reinterpret_cast<PanelServices*>(first_);
  }
  ~SwappedServices() { imports_->services = standin::ServicesTable(); }

 private:
  static SwappedServices*& instance() {
    static SwappedServices* current = nullptr;
    return current;
  }
  static void** host() { return reinterpret_cast<void**>(standin::ServicesTable()); }

  template <uint32_t Slot, class... Words>
  static uint32_t Forward(Words... words) {
    using Service = uint32_t(GAUGE_CALL*)(Words...);
    return reinterpret_cast<Service>(host()[Slot])(words...);
  }
  template <uint32_t Slot, class... Words>
  static uint32_t GAUGE_CALL ThroughFirst(Words... words) {
    instance()->imports_->services = reinterpret_cast<PanelServices*>(instance()->second_);
    return Forward<Slot>(words...);
  }
  template <uint32_t Slot, class... Words>
  static uint32_t GAUGE_CALL ThroughSecond(Words... words) {
    second_table_calls().push_back(Slot);
    return Forward<Slot>(words...);
  }
  template <uint32_t Slot, int Arity>
  void Fill() {
    if constexpr (Arity == 1) {
      first_[Slot] = reinterpret_cast<void*>(&ThroughFirst<Slot, uint32_t>);
      second_[Slot] = reinterpret_cast<void*>(&ThroughSecond<Slot, uint32_t>);
    } else if constexpr (Arity == 2) {
      first_[Slot] = reinterpret_cast<void*>(&ThroughFirst<Slot, uint32_t, uint32_t>);
      second_[Slot] = reinterpret_cast<void*>(&ThroughSecond<Slot, uint32_t, uint32_t>);
    } else {
      first_[Slot] = reinterpret_cast<void*>(&ThroughFirst<Slot, uint32_t, uint32_t, uint32_t>);
      second_[Slot] = reinterpret_cast<void*>(&ThroughSecond<Slot, uint32_t, uint32_t, uint32_t>);
    }
  }

  ModuleImports* imports_;
  void* first_[standin::kServiceTableSlots];
  void* second_[standin::kServiceTableSlots];
};

}  // namespace gauge_test
