// The two records that a module exports: Linkage and ImportTable.
#pragma once

#include "abi.h"

struct PanelServices;

#pragma pack(push, 4)

// Linkage: how the host finds the module's routines and its gauge.
struct ModuleLinkage {
  u32 module_id;             // host-defined: 0x13 in every module
  ModuleRoutine module_init;    // does nothing
  ModuleRoutine module_deinit;  // does nothing
  u32 reserved[3];           // 0
  GaugeHeader* gauges[2];    // the one gauge, then the null terminator
};
CHECK_OFFSET(ModuleLinkage, module_id, layout::kLinkageModuleId);
CHECK_OFFSET(ModuleLinkage, module_init, layout::kLinkageModuleInit);
CHECK_OFFSET(ModuleLinkage, module_deinit, layout::kLinkageModuleDeinit);
CHECK_OFFSET(ModuleLinkage, reserved, layout::kLinkageReserved);
CHECK_OFFSET(ModuleLinkage, gauges, layout::kLinkageGaugeList);
CHECK_SIZE(ModuleLinkage, layout::kLinkageSize);

// ImportTable: one (key, pointer) entry, then the all-zero end entry.
struct ModuleImports {
  u32 key;                          // 0x0F: the panel-services entry
  PanelServices* volatile services;  // host-filled; read afresh for every call
  u32 end_key;                      // 0
  void* end_pointer;                // null
};
CHECK_OFFSET(ModuleImports, key, layout::kImportKey);
CHECK_OFFSET(ModuleImports, services, layout::kImportServicesCell);
CHECK_OFFSET(ModuleImports, end_key, layout::kImportEndKey);
CHECK_OFFSET(ModuleImports, end_pointer, layout::kImportEndPointer);
CHECK_SIZE(ModuleImports, layout::kImportTableSize);

#pragma pack(pop)
