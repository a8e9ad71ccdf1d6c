// The table of panel services that the stand-in host writes into a
// module's services cell.
#pragma once

#include "frame/services.h"

namespace standin {

class Host;

// Room beyond the last slot a module may call, so that a stray call of a
// higher slot is still caught and reported.
inline constexpr int kServiceTableSlots = 64;

// The host's table: every slot filled, the unused ones with routines that
// report the call as an error.
PanelServices* ServicesTable();

// The host that the table's routines forward to.
void SetActiveHost(Host* host);
Host* ActiveHost();

}  // namespace standin
