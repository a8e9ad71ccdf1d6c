// PanelServices: the host's routine table, reached through ImportTable.
#pragma once

#include "abi.h"
#include "linkage.h"

#pragma pack(push, 4)

using ElementService = u32 GAUGE_CALL (*)(ElementHeader* root);
using ElementParameterService = u32 GAUGE_CALL (*)(ElementHeader* root, u32 parameter);
using MouseRectsInstallService = u32 GAUGE_CALL (*)(MouseRect* list, GaugeHeader* gauge,
                                                    s32* screen_width);
using MouseRectsService = u32 GAUGE_CALL (*)(MouseRect* list, GaugeHeader* gauge);
using KeyEventService = u32 GAUGE_CALL (*)(u32 event, u32 value);
using VariableService = u32 GAUGE_CALL (*)(HostVariable* variable);

// Slot n is the routine pointer at 4 * n; unnamed slots are never called.
struct PanelServices {
  void* unused_0_23[24];
  ElementService elements_query;                  // 24
  ElementParameterService elements_install;       // 25: sets the root's image
  ElementService elements_initialize;             // 26
  ElementService elements_update;                 // 27
  ElementParameterService elements_generate;      // 28
  ElementService elements_draw;                   // 29
  void* unused_30;
  ElementService elements_destroy;                // 31
  MouseRectsInstallService mouse_rects_install;   // 32
  MouseRectsService mouse_rects_register;         // 33
  MouseRectsService mouse_rects_unregister;       // 34
  void* unused_35;
  KeyEventService send_key_event;                 // 36
  void* unused_37;
  VariableService variable_initialize;            // 38
  void* unused_39;
  VariableService variable_refresh;               // 40: fills the variable's value
};
#define CHECK_SLOT(field, slot) CHECK_OFFSET(PanelServices, field, 4 * (slot))
CHECK_SLOT(elements_query, layout::kSlotElementsQuery);
CHECK_SLOT(elements_install, layout::kSlotElementsInstall);
CHECK_SLOT(elements_initialize, layout::kSlotElementsInitialize);
CHECK_SLOT(elements_update, layout::kSlotElementsUpdate);
CHECK_SLOT(elements_generate, layout::kSlotElementsGenerate);
CHECK_SLOT(elements_draw, layout::kSlotElementsDraw);
CHECK_SLOT(elements_destroy, layout::kSlotElementsDestroy);
CHECK_SLOT(mouse_rects_install, layout::kSlotMouseRectsInstall);
CHECK_SLOT(mouse_rects_register, layout::kSlotMouseRectsRegister);
CHECK_SLOT(mouse_rects_unregister, layout::kSlotMouseRectsUnregister);
CHECK_SLOT(send_key_event, layout::kSlotSendKeyEvent);
CHECK_SLOT(variable_initialize, layout::kSlotVariableInitialize);
CHECK_SLOT(variable_refresh, layout::kSlotVariableRefresh);
#undef CHECK_SLOT
CHECK_SIZE(PanelServices, 4 * layout::kPanelServicesSlots);

#pragma pack(pop)
