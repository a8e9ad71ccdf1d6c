// 10,000 cycles of install, initialise, update, callbacks, handlers and
// destroy through each module as built: every cycle makes the first cycle's
// service calls, the module state carries on as the instrument defines it,
// and the process does not grow. The full 100,000 cycles are the long-run
// benchmark (benchmarks/long_run.cpp).
#include <cstdio>

#include "tests/gauge_fixture.h"
#include "tests/long_run.h"

namespace gauge_test {
namespace {

constexpr int kCycles = 10000;
constexpr int kSettled = 1000;              // memory is compared from here on
constexpr uint64_t kSlack = 256 * 1024;     // bytes the process may still grow by

class LongRunTest : public GaugeTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LongRunTest, CyclesRepeatAndMemoryStaysFlat) {
  LoadGauge(GetParam());
  long_run::CycleRun run(host_, GetParam());
  std::string problem;
  uint64_t settled = 0;
  for (int cycle = 1; cycle <= kCycles; ++cycle) {
    ASSERT_TRUE(run.Cycle(&problem)) << problem;
    if (cycle == kSettled) settled = long_run::PrivateBytes();
  }
  const uint64_t end = long_run::PrivateBytes();
  std::printf("%s: %d cycles, private bytes %llu at cycle %d, %llu at the end\n", GetParam(),
              run.cycles(), (unsigned long long)settled, kSettled, (unsigned long long)end);
  EXPECT_LE(end, settled + kSlack) << "grew from " << settled << " to " << end << " bytes";
}

INSTANTIATE_TEST_SUITE_P(Modules, LongRunTest,
                         ::testing::Values("vario10", "altimeterkm", "airbrakelever",
                                           "airspeed160"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace gauge_test
