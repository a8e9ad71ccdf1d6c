// The module frame's own code: the import table, the library entry routine
// and the two module-level routines. No run-time library is linked, so this
// is everything that runs at load.
#include "module.h"

extern "C" {
constinit ModuleImports ImportTable = {
    .key = layout::kPanelServicesKey,
    .services = nullptr,
    .end_key = 0,
    .end_pointer = nullptr,
};
}

void GAUGE_CALL ModuleInit() {}
void GAUGE_CALL ModuleDeinit() {}

// The library entry routine: succeeds for every reason and sets nothing up,
// since every record is complete static data already.
extern "C" int GAUGE_CALL ModuleEntry(void* /*instance*/, u32 /*reason*/, void* /*reserved*/) {
  return 1;
}
