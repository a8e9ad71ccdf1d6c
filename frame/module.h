// What every module carries: the two exported records, the services cell
// and the two module-level routines.
#pragma once

#include "gauge_header.h"
#include "linkage.h"
#include "services.h"

extern "C" {
extern ModuleImports ImportTable;
extern ModuleLinkage Linkage;
}

void GAUGE_CALL ModuleInit();
void GAUGE_CALL ModuleDeinit();

// The host's services table, read from the services cell afresh on every
// call: the host may write the cell at any time before it calls us.
inline PanelServices* Services() { return ImportTable.services; }

// The Linkage record of a module whose one gauge is `gauge`.
constexpr ModuleLinkage LinkageFor(GaugeHeader& gauge) {
  return {.module_id = layout::kModuleIdentifier,
          .module_init = &ModuleInit,
          .module_deinit = &ModuleDeinit,
          .gauges = {&gauge, nullptr}};
}
