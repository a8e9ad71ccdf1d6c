// callback_benchmark: the cost of each value callback and mouse handler of
// the four modules, called by the stand-in host the way the simulator calls
// them, as a ratio to an empty callback of the same convention called the
// same way in the same run. Shared machines are noisy; the ratio is not.
// The last line is an empty callback with the x87 control-word switch of
// the routines that round.
//
//   wine callback_benchmark.exe MODULE_DIR [CALLS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "standin_host/fault_guard.h"
#include "frame/double_arithmetic.h"
#include "standin_host/host.h"

namespace {

__attribute__((noinline)) FLOAT64 GAUGE_CALL EmptyCallback(HostVariable*) { return 0.0; }
__attribute__((noinline)) u32 GAUGE_CALL EmptyHandler(PixelPoint*, u32 event) { return event; }
// An empty callback with the x87 control-word switch that every module
// routine which rounds makes: the physical price of exact results.
__attribute__((noinline)) FLOAT64 GAUGE_CALL SwitchedEmptyCallback(HostVariable*) {
  ieee_double::DoubleArithmetic fpu;
  return 0.0;
}

// Nanoseconds per call: the best of several rounds.
double NanosecondsPerCall(const std::function<void()>& call, int calls) {
  double best = 1e300;
  for (int round = 0; round < 7; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) call();
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count() / calls);
  }
  return best;
}

// One routine to measure: a value callback with its variable, or a
// handler with a pointer position.
struct Target {
  ValueCallback callback = nullptr;
  HostVariable* variable = nullptr;
  MouseHandler handler = nullptr;
  int32_t x = 0;
};

struct Measured {
  const char* module;
  const char* routine;
  Target (*find)(standin::Host& host);
};

template <size_t Index>
Target Needle(standin::Host& host) {
  auto* needle = reinterpret_cast<NeedleElement*>(host.Elements()[Index]);
  return {needle->source_callback, &needle->source};
}
Target Disk(standin::Host& host) {
  auto* disk = reinterpret_cast<SpriteElement*>(host.Elements()[1]);
  return {disk->rotation.callback, &disk->rotation.source};
}
Target SwitchAlone(standin::Host& host) {
  return {&SwitchedEmptyCallback, &reinterpret_cast<NeedleElement*>(host.Elements()[1])->source};
}
Target Knob(standin::Host& host) {
  auto* knob = reinterpret_cast<SliderElement*>(host.Elements()[1]);
  return {knob->x.callback, &knob->x.source};
}
template <size_t Entry, int32_t X>
Target Handler(standin::Host& host) {
  return {nullptr, nullptr, host.installed_mouse_rects()[Entry].handler, X};
}

}  // namespace

int main(int argc, char** argv) {
  standin::SetCallTimeLimit(0);  // no watchdog: its clock would be timed too
  if (argc < 2) {
    std::fprintf(stderr, "usage: callback_benchmark MODULE_DIR [CALLS]\n");
    return 2;
  }
  const std::string dir = argv[1];
  const int calls = argc > 2 ? std::atoi(argv[2]) : 200000;

  const Measured measured[] = {
      {"vario10", "VarioNeedleCallback", &Needle<1>},
      {"altimeterkm", "ShortHandCallback", &Needle<2>},
      {"altimeterkm", "LongHandCallback", &Needle<3>},
      {"altimeterkm", "BaroScaleCallback", &Disk},
      {"altimeterkm", "ZeroReferenceHandler", &Handler<7, 0>},
      {"altimeterkm", "SettingKnobRightHandler", &Handler<3, 30>},
      {"airbrakelever", "KnobXCallback", &Knob},
      {"airbrakelever", "LeverMouseHandler", &Handler<1, 76>},
      {"airspeed160", "AirspeedNeedleCallback", &Needle<1>},
      {"airspeed160", "empty, with the switch", &SwitchAlone},
  };

  std::printf("%-14s %-24s %10s %10s %7s\n", "module", "routine", "ns/call", "empty ns", "ratio");
  for (const Measured& m : measured) {
    standin::Host host;
    std::string error;
    if (!host.Load(dir + "/" + m.module + ".gau", &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    host.Install(0);
    host.Initialize();
    const Target target = m.find(host);
    const Target empty_target = target.handler ? Target{nullptr, nullptr, &EmptyHandler, target.x}
                                               : Target{&EmptyCallback, target.variable};
    // Both run the same host path; the host's log of service calls is
    // cleared after each call in both, so memory stays flat.
    auto timed = [&](const Target& t) {
      return NanosecondsPerCall(
          [&] {
            if (t.handler)
              host.CallHandler(t.handler, t.x, 0, 0x20000000);
            else
              host.CallValue(t.callback, t.variable);
            host.ClearCalls();
          },
          calls);
    };
    const double empty = timed(empty_target);
    const double cost = timed(target);
    std::printf("%-14s %-24s %10.1f %10.1f %7.2f\n", m.module, m.routine, cost, empty,
                cost / empty);
    host.Destroy();
  }
  return 0;
}
