// The table of panel services that the stand-in host writes into a
// module's services cell, and the routing of its calls to the hosts.
//
// Every module gets the same table, and the services carry no context, so
// a call is routed by what it hands over: to the host whose loaded module
// holds the record named by the call's first argument. SendKeyEvent names
// no record; it goes to the host whose module code is running on the
// calling thread at that moment. While a host's module code runs, a call
// naming a record outside that module is not served but reported to that
// host (Host::OnForeignRecord), as the module broke the services' contract.
#pragma once

#include <cstdint>

#include "frame/services.h"

namespace standin {

class Host;

// Room beyond the last slot a module may call, so that a stray call of a
// higher slot is still caught and reported.
inline constexpr int kServiceTableSlots = 64;

// The host's table: every slot filled, the unused ones with routines that
// report the call as an error.
PanelServices* ServicesTable();

// Every live Host registers itself for routing on construction and leaves
// on destruction, in any order.
void RegisterHost(Host* host);
void UnregisterHost(Host* host);

// Marks `host` as the one whose module code runs on this thread for the
// lifetime of the object; nests.
class RunningModule {
 public:
  explicit RunningModule(Host* host);
  ~RunningModule();
  RunningModule(const RunningModule&) = delete;
  RunningModule& operator=(const RunningModule&) = delete;

 private:
  Host* outer_;
};

// The host whose module code runs on this thread, or null.
Host* RunningHost();

// The host a call naming `record` goes to, or null when none takes it.
Host* HostFor(uint32_t record);

}  // namespace standin
