// The stand-in host: loads a gauge module the way the simulator does,
// offers it the panel services, drives its lifecycle routines, value
// callbacks and mouse handlers, and records every service call it makes.
//
//   standin::Host host;
//   std::string error;
//   if (!host.Load("vario10.gau", &error)) ...
//   host.SetVariable(65, 256.0);          // climb rate, 1/256 m/s, on its aircraft
//   host.Install(0); host.Initialize();
//   double value = host.CallValue(needle->source_callback, &needle->source);
//
// A whole panel. Any number of Hosts may live at once, each with its own
// module, and be destroyed in any order. The services are plain routines
// without a context argument, shared by every module; each call goes to the
// host whose module holds the record it names (SendKeyEvent: the host whose
// module code is running), see services_table.h.
//
// Trust. Load reads the module's file and runs the module checker over it
// as the loader would lay it out, before LoadLibrary runs any of its code,
// and refuses a module that fails; after loading it checks the loaded image
// again. Every mouse list a module installs is checked as it is handed over.
// Every call into module code (the entry routine inside LoadLibrary too)
// goes through one fault guard: a routine that faults is reported in fault()
// and the host calls nothing in that module again. A service call that
// hands over a pointer that is not the module's own record of the right
// kind (its root element, gauge header, installed mouse list, the width in
// its current image record, a host variable) is not served and is reported
// in fault() in the same way.
//
// Image records. Each ElementsInstall gives the gauge a fresh image record;
// ElementsInitialize gives another when no mouse list has taken the width of
// the first, as the image is only drawn at its on-screen size then. A mouse
// list must be handed the width in the record that the root names at that
// moment, so a module that takes the width's address too early is caught.
//
// The parts, each a file and type of its own: loading and guarded calls
// (module_loader.h), the services' contract (service_contract.h), image
// records and the hit test (image_records.h), the call log (call_log.h)
// and the flight state the host serves (aircraft.h).
//
// The service-call log. calls() keeps every service call until
// ClearCalls(), up to call_limit() calls (kDefaultCallLimit unless set);
// later calls are only counted in dropped_calls(). SetCallLimit(0) switches
// recording off, for a host whose log nobody reads.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/elements.h"
#include "frame/gauge_header.h"
#include "frame/linkage.h"
#include "frame/mouse_rect.h"
#include "frame/services.h"
#include "standin_host/aircraft.h"
#include "standin_host/barometric_setting.h"
#include "standin_host/call_log.h"
#include "standin_host/fault_guard.h"
#include "standin_host/image_records.h"
#include "standin_host/module_loader.h"
#include "standin_host/service_contract.h"
#include "standin_host/service_log.h"

namespace standin {

// The host's words by the names the host's users know them by.
inline constexpr uint32_t kBarometricToken = host_words::kBarometricToken;
inline constexpr double kStandardPressure = host_words::kStandardPressure;

class Host {
 public:
  // A host of its own aircraft, or of one shared with the panel's other
  // hosts (which must outlive the host).
  Host();
  explicit Host(Aircraft* aircraft);
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Loading. Load checks the module's records as far as the host follows
  // them, writes the services cell and follows Linkage to the gauge header;
  // false with one message on failure ("PATH: Linkage.gauge list: ...",
  // "PATH: no such file", "PATH: is a folder, not a gauge module", ...).
  // PATH is UTF-8 (or the ANSI code page where it is no valid UTF-8); under
  // Wine a Unix path is taken too.
  bool Load(const std::string& path, std::string* error);
  void Unload();
  HMODULE module() const { return loaded_.module; }
  ModuleImports* imports() const { return loaded_.imports; }
  ModuleLinkage* linkage() const { return loaded_.linkage; }
  GaugeHeader* gauge() const { return gauge_; }
  ElementHeader* root() const { return gauge_ ? *gauge_->elements : nullptr; }
  // Every element, parent before child.
  std::vector<ElementHeader*> Elements() const;

  // The stand-alone variables the gauge has passed to VariableInitialize,
  // in the order first given.
  std::vector<const HostVariable*> InitializedVariables() const {
    std::vector<const HostVariable*> variables;
    for (uint32_t address : contract_.initialized_variables())
      variables.push_back(reinterpret_cast<const HostVariable*>(uintptr_t(address)));
    return variables;
  }

  // The aircraft the module reads and changes: host variables by token, as
  // VariableRefresh hands them out, and the key events' effects.
  Aircraft& aircraft() const { return *aircraft_; }
  void SetVariable(uint32_t token, double value) { aircraft_->Set(token, value); }
  double Variable(uint32_t token) const { return aircraft_->Variable(token); }
  uint32_t air_brake_position() const { return aircraft_->air_brake_position(); }

  // Service calls in order, and calls of slots no module may use.
  const std::vector<ServiceCall>& calls() const { return log_.calls(); }
  void ClearCalls() { log_.Clear(); }
  static constexpr size_t kDefaultCallLimit = CallLog::kDefaultLimit;
  void SetCallLimit(size_t limit) { log_.SetLimit(limit); }
  size_t call_limit() const { return log_.limit(); }
  // Calls made since ClearCalls() that the log had no room for.
  uint64_t dropped_calls() const { return log_.dropped(); }
  const std::vector<uint32_t>& unexpected_slots() const { return log_.unexpected_slots(); }
  // What a service returns to the module (0 unless set).
  void SetServiceResult(uint32_t slot, uint32_t result) { service_results_[slot] = result; }

  // The first fault a routine of the module raised, as
  // "UpdateRoutine: access violation reading 0x00000004 at 0x6A2C1234
  // (x.gau+0x1234)"; empty while there is none. After a fault every call
  // into the module returns 0 without running.
  const std::string& fault() const { return fault_; }
  bool faulted() const { return !fault_.empty(); }
  // What the module handed over at run time and the host refused, e.g.
  // "MouseRectsInstall: MouseRect #3.kind: is 7, not 0 to 3".
  const std::vector<std::string>& errors() const { return errors_; }

  // The seven lifecycle routines of the gauge header.
  uint32_t Query();
  uint32_t Install(uint32_t parameter);
  uint32_t Initialize();
  uint32_t Update();
  uint32_t Generate(uint32_t parameter);
  uint32_t Draw();
  uint32_t Destroy();

  // On-screen width of the background; defaults to the bitmap's own width.
  void SetScreenWidth(int32_t width);
  int32_t screen_width() const { return image() ? image()->width : requested_width_; }
  int32_t BackgroundWidth() const;
  int32_t BackgroundHeight() const;
  ImageRecord* image() const { return images_.current(); }

  // Value callbacks and mouse handlers, called the way the host calls them:
  // CallValue first fills the element variable's value from its token.
  // Both go through the fault guard.
  double CallValue(ValueCallback callback, HostVariable* variable);
  uint32_t CallHandler(MouseHandler handler, int32_t x, int32_t y, uint32_t event);

  // The mouse list as installed and registered by the gauge.
  MouseRect* installed_mouse_rects() const { return mouse_.list; }
  bool mouse_rects_registered() const { return mouse_.registered; }
  const int32_t* installed_width_address() const { return mouse_.width_address; }
  // The hotspot under an on-screen point of the gauge (relative to its
  // top-left corner), or null. Only a registered list is hit.
  const MouseRect* HotspotAt(int32_t x, int32_t y) const;
  // Sends a mouse event at an on-screen point through the hit test; the
  // handler's result, or nothing when no hotspot takes the point.
  std::optional<uint32_t> Click(int32_t x, int32_t y, uint32_t event);

  // Whether an address lies in the loaded module's image.
  bool Owns(uint32_t address) const {
    return loaded_.module && address - Address(loaded_.module) < loaded_.image_size;
  }

  // Service implementations; the routines in the services table forward here.
  uint32_t OnService(uint32_t slot, std::vector<uint32_t> args);
  void OnUnexpectedSlot(uint32_t slot);
  // A call the running module made that names a record not its own.
  void OnForeignRecord(uint32_t slot, std::vector<uint32_t> args);

 private:
  // Reports a service call that broke the services' contract, as a fault.
  void Refuse(uint32_t slot, const std::string& what);
  void NewImage(ElementHeader* root);
  void InstallMouseRects(MouseRect* list, int32_t* width_address);
  // Runs call() under the fault guard; on a fault records it and returns
  // Result{}. Nothing runs in a module that faulted.
  template <class Result, class Name, class Call>
  Result Guarded(Name name, Call call);
  std::string CallbackName(ValueCallback callback, const HostVariable* variable) const;
  std::string HandlerName(MouseHandler handler) const;

  LoadedModule loaded_;
  GaugeHeader* gauge_ = nullptr;
  std::string fault_;
  std::vector<std::string> errors_;
  std::unique_ptr<Aircraft> own_aircraft_;  // when none was given
  Aircraft* aircraft_;
  CallLog log_;
  ServiceContract contract_;
  std::map<uint32_t, uint32_t> service_results_;
  int32_t requested_width_ = 0;  // 0: the background bitmap's width
  ImageRecords images_;
  InstalledMouseList mouse_;
};

}  // namespace standin
