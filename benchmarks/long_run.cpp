// long_run: 100,000 cycles of install, initialise, update, the value
// callbacks, a handler or two, and destroy through each of the four modules
// as built, checking every cycle as long_run_test does, and the memory the
// process has committed before, once settled, and at the end.
//
//   wine long_run.exe MODULE_DIR [CYCLES]
//
// Exit status 0, or 1 with the first difference found.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "standin_host/fault_guard.h"
#include "tests/long_run.h"

int main(int argc, char** argv) {
  standin::SetCallTimeLimit(0);  // no watchdog: its clock would be timed too
  if (argc < 2) {
    std::fprintf(stderr, "usage: long_run MODULE_DIR [CYCLES]\n");
    return 1;
  }
  const std::string folder = argv[1];
  const int cycles = argc > 2 ? std::atoi(argv[2]) : 100000;
  const int settled_at = cycles / 100 > 0 ? cycles / 100 : 1;
  std::printf("%-14s %8s %14s %14s %14s %15s %14s %8s\n", "module", "cycles", "private before",
              "private @1%", "private after", "pagefile before", "pagefile after", "seconds");
  for (const char* module : {"vario10", "altimeterkm", "airbrakelever", "airspeed160"}) {
    standin::Host host;
    std::string error;
    if (!host.Load(folder + "/" + module + ".gau", &error)) {
      std::fprintf(stderr, "long_run: %s\n", error.c_str());
      return 1;
    }
    long_run::CycleRun run(host, module);
    const uint64_t before = long_run::PrivateBytes();
    const uint64_t pagefile_before = long_run::MemoryCounters().PagefileUsage;
    uint64_t settled = before;
    const auto start = std::chrono::steady_clock::now();
    std::string problem;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
      if (!run.Cycle(&problem)) {
        std::fprintf(stderr, "long_run: %s\n", problem.c_str());
        return 1;
      }
      if (cycle == settled_at) settled = long_run::PrivateBytes();
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const uint64_t after = long_run::PrivateBytes();
    std::printf("%-14s %8d %14llu %14llu %14llu %15llu %14llu %8.2f\n", module, run.cycles(),
                (unsigned long long)before, (unsigned long long)settled,
                (unsigned long long)after, (unsigned long long)pagefile_before,
                (unsigned long long)long_run::MemoryCounters().PagefileUsage, took.count());
  }
  return 0;
}
