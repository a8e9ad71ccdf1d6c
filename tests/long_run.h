// Many cycles of a gauge's life through a module as built: install,
// initialise, update, its value callbacks and handlers, destroy, over and
// over, with the module state carried from cycle to cycle as the
// instruments define it. Shared by long_run_test and the long-run benchmark.
//
//   standin::Host host;  host.Load(path, &error);
//   long_run::CycleRun run(host, "vario10");
//   for (int i = 1; i <= n; ++i) if (!run.Cycle(&problem)) ...
//
// Each cycle must make exactly the service calls of the first cycle (but
// for the width address, as each install gets a fresh image record), and
// every result must be the one the module's state gives.
#pragma once

#include <windows.h>
#include <psapi.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "standin_host/host.h"
#include "tests/instrument_models.h"

namespace long_run {

// Bytes of private memory the process has committed (heaps, stacks, its
// own allocations), counted region by region: Wine leaves the PrivateUsage
// counter of GetProcessMemoryInfo at 0.
inline uint64_t PrivateBytes() {
  uint64_t total = 0;
  MEMORY_BASIC_INFORMATION region;
  for (uintptr_t address = 0;
       VirtualQuery(reinterpret_cast<void*>(address), &region, sizeof region) == sizeof region;) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
    const uintptr_t next = reinterpret_cast<uintptr_t>(region.BaseAddress) + region.RegionSize;
    if (next <= address) break;
    address = next;
  }
  return total;
}

// The system's own counters, for the record.
inline PROCESS_MEMORY_COUNTERS MemoryCounters() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters;
}

class CycleRun {
 public:
  CycleRun(standin::Host& host, const std::string& module) : host_(host), module_(module) {}

  int cycles() const { return cycles_; }

  // One cycle; false with *problem set when anything differs.
  bool Cycle(std::string* problem) {
    ++cycles_;
    problem_.clear();
    host_.ClearCalls();
    host_.Install(0);
    host_.Initialize();
    host_.Update();
    if (module_ == "vario10") Vario();
    else if (module_ == "altimeterkm") Altimeter();
    else if (module_ == "airbrakelever") Lever();
    else if (module_ == "airspeed160") Airspeed();
    else Fail("no cycle for " + module_);
    host_.Destroy();
    if (host_.faulted()) Fail(host_.fault());
    if (!host_.errors().empty()) Fail(host_.errors().front());
    if (cycles_ == 1) {
      first_calls_ = host_.calls();
    } else if (standin::WithoutWidthAddresses(host_.calls()) !=
               standin::WithoutWidthAddresses(first_calls_)) {
      Fail("service calls differ from the first cycle's:\n" + standin::Describe(host_.calls()) +
           "first cycle:\n" + standin::Describe(first_calls_));
    }
    if (problem_.empty()) return true;
    *problem = module_ + ", cycle " + std::to_string(cycles_) + ": " + problem_;
    return false;
  }

 private:
  void Fail(const std::string& what) {
    if (problem_.empty()) problem_ = what;
  }
  void Expect(double got, double want, const char* what) {
    if (got == want) return;
    char text[160];
    std::snprintf(text, sizeof text, "%s is %.17g, expected %.17g", what, got, want);
    Fail(text);
  }
  ElementHeader* Element(size_t index) { return host_.Elements().at(index); }
  double Value(ValueCallback callback, HostVariable* variable) {
    return host_.CallValue(callback, variable);
  }
  MouseHandler Handler(size_t entry) {
    const MouseRect* list = host_.installed_mouse_rects();
    if (!list) Fail("no mouse list installed");
    return list ? list[entry].handler : nullptr;
  }

  // The needle averages across every cycle: the history outlives destroy.
  void Vario() {
    auto* needle = reinterpret_cast<NeedleElement*>(Element(1));
    for (int call = 0; call < 2; ++call) {
      const double sample = double((cycles_ * 2 + call) % 13) * 250.0 - 1500.0;
      host_.SetVariable(65, sample);
      Expect(Value(needle->source_callback, &needle->source), vario_.Next(sample), "vario needle");
    }
  }

  // The zero reference switches on and off within each cycle; the knob
  // halves and the disk answer as always.
  void Altimeter() {
    auto* disk = reinterpret_cast<SpriteElement*>(Element(1));
    auto* long_hand = reinterpret_cast<NeedleElement*>(Element(3));
    host_.SetVariable(335, 2.0);
    host_.SetVariable(74, 1000.0);
    host_.SetVariable(2, 256.0 * 400);  // reference height 400 m
    auto hand = [&] { return Value(long_hand->source_callback, &long_hand->source); };
    Expect(hand(), 270.0, "long hand, reference off");
    if (host_.CallHandler(Handler(7), 155, 159, 0x20000000) != 0x20000000) Fail("reset result");
    Expect(hand(), 600 * 0.36 - 90.0, "long hand, reference on");
    host_.CallHandler(Handler(3), 40, 280, 0x20200000);
    host_.CallHandler(Handler(4), 10, 280, 0x20200000);
    host_.SetVariable(75, 1013.25);
    Expect(Value(disk->rotation.callback, &disk->rotation.source), gauge_test::ScaleDiskTurn(1013.25),
           "disk");
    host_.CallHandler(Handler(7), 155, 159, 0x20000000);
    Expect(hand(), 270.0, "long hand, reference off again");
  }

  // The knob stays where the last cycle left it.
  void Lever() {
    auto* knob = reinterpret_cast<SliderElement*>(Element(1));
    const double x_before = cycles_ == 1 ? 30.0 : 20.0;
    Expect(Value(knob->x.callback, &knob->x.source), x_before, "knob x before the drag");
    Expect(Value(knob->y.callback, &knob->y.source), -x_before, "knob y before the drag");
    host_.CallHandler(Handler(1), 90, 100, 0x20800000);   // L 110
    Expect(Value(knob->x.callback, &knob->x.source), -10.0, "knob x");
    host_.CallHandler(Handler(1), 120, 10, 0x20800000);   // L 80
    Expect(Value(knob->x.callback, &knob->x.source), 20.0, "knob x");
    Expect(Value(knob->y.callback, &knob->y.source), -20.0, "knob y");
  }

  void Airspeed() {
    auto* needle = reinterpret_cast<NeedleElement*>(Element(1));
    const double speed = double(cycles_ % 120);
    host_.SetVariable(61, speed);
    Expect(Value(needle->source_callback, &needle->source), gauge_test::AirspeedNeedle(speed),
           "airspeed needle");
  }

  standin::Host& host_;
  std::string module_;
  int cycles_ = 0;
  std::string problem_;
  std::vector<standin::ServiceCall> first_calls_;
  gauge_test::VarioModel vario_;  // carried across cycles, as the module's history is
};

}  // namespace long_run
