// Loading a gauge module the way the host does, and every call into it
// under the fault guard.
//
// LoadModule reads the module's file and runs the module checker over it
// as the loader would lay it out, before LoadLibrary runs any of its code,
// and refuses a module that fails; the entry routine runs under the fault
// guard; the loaded image is checked again before anything in it is
// called or written. GuardedCall runs one routine of a loaded module under
// the fault guard and the watchdog, as its host's module (services_table.h
// routes the calls it makes).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "frame/linkage.h"
#include "standin_host/fault_guard.h"
#include "standin_host/services_table.h"

namespace standin {

struct LoadedModule {
  HMODULE module = nullptr;
  uint32_t image_size = 0;  // SizeOfImage as loaded
  ModuleImports* imports = nullptr;
  ModuleLinkage* linkage = nullptr;
};

// PATH is UTF-8 (or the ANSI code page where it is no valid UTF-8); under
// Wine a Unix path is taken too. False with one message ("PATH: no such
// file", "PATH: Linkage.gauge list: ...", ...).
bool LoadModule(const std::string& path, Host* host, LoadedModule* loaded, std::string* error);

// Runs call() under the fault guard as `host`'s module. On a fault, false
// with *failure "<name()>: <fault> at <address>".
template <class Result, class Name, class Call>
bool GuardedCall(Host* host, HMODULE module, const Name& name, Call& call, Result* result,
                 std::string* failure) {
  struct Context {
    Call* call;
    Result result;
  } context{&call, Result{}};
  Fault fault;
  CallName call_name;  // for the watchdog: made only when a call runs over
  call_name.routine = [](const void* name) { return std::string((*static_cast<const Name*>(name))()); };
  call_name.context = &name;
  call_name.module = module;
  RunningModule running(host);
  const bool returned = RunGuarded(
      [](void* opaque) {
        auto* context = static_cast<Context*>(opaque);
        context->result = (*context->call)();
      },
      &context, &fault, &call_name);
  if (returned) {
    *result = context.result;
    return true;
  }
  *failure = std::string(name()) + ": " + DescribeFault(fault) + " at " +
             DescribeAddress(fault.address);
  return false;
}

}  // namespace standin
