// The variometer needle: the mean of the last 54 climb-rate readings,
// limited to +-2560, compared bit for bit with a model of the averaging (every
// floating-point state a host may leave: fpu_state_test).
#include <cmath>
#include <limits>
#include <vector>

#include "tests/gauge_fixture.h"
#include "tests/instrument_models.h"

namespace gauge_test {
namespace {

constexpr uint32_t kClimbRateToken = 65;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

class VarioTest : public GaugeTest {
 protected:
  void SetUp() override {
    LoadGauge("vario10");
    InstallAndInitialize();
    needle_ = ElementAt<NeedleElement>(1);
  }
  double Reading(double sample) {
    host_.SetVariable(kClimbRateToken, sample);
    return host_.CallValue(needle_->source_callback, &needle_->source);
  }
  // Feeds the samples and checks every result against the model.
  void ExpectModel(const std::vector<double>& samples, VarioModel& model, const char* what) {
    for (size_t i = 0; i < samples.size(); ++i) {
      const double got = Reading(samples[i]);
      const double want = model.Next(samples[i]);
      ASSERT_EQ(Bits(got), Bits(want))
          << what << ", call " << i + 1 << " (sample " << samples[i] << "): got " << got
          << ", expected " << want;
    }
  }

  NeedleElement* needle_ = nullptr;
};

std::vector<double> Repeat(double value, int count) { return std::vector<double>(count, value); }

std::vector<double> Concat(std::vector<double> first, const std::vector<double>& then, size_t length) {
  first.insert(first.end(), then.begin(), then.end());
  first.resize(length, 0.0);
  return first;
}

std::vector<double> Spike(double value) {
  std::vector<double> samples = {value};
  samples.resize(60, 0.0);
  return samples;
}

// An uneven trace, so rounding of the running sum matters.
std::vector<double> Thermal() {
  std::vector<double> samples;
  for (int i = 0; i < 200; ++i) samples.push_back(std::sin(i * 0.37) * 913.7 + i * 0.1 - 7.0 / 3);
  return samples;
}

TEST_F(VarioTest, MatchesTheAveragingBitForBit) {
  const struct {
    const char* name;
    std::vector<double> samples;
  } cases[] = {
      {"steady 1 m/s", Repeat(256.0, 60)},
      {"steady -5 m/s", Repeat(-1280.0, 60)},
      {"steady 3000", Repeat(3000.0, 60)},
      {"steady -3000", Repeat(-3000.0, 60)},
      {"one 5400 among zeros", Spike(5400.0)},
      {"one 200000 among zeros", Spike(200000.0)},
      {"a not-a-number sample", Spike(kNaN)},
      {"an infinite climb", Spike(kInf)},
      {"an infinite sink", Spike(-kInf)},
      {"largest doubles", Repeat(std::numeric_limits<double>::max(), 60)},
      // Below 2^1023 but above 2^1018: partial sums of three overflow a
      // double though not a register, and the sinks after them must not
      // bring a register's sum back to a finite one.
      {"8e307 climbs then 8e307 sinks", Concat(Repeat(8e307, 3), Repeat(-8e307, 3), 60)},
      {"a denormal", Spike(std::numeric_limits<double>::denorm_min())},
      {"negative zeros", Repeat(-0.0, 60)},  // the sum starts at +0.0
      {"thermal", Thermal()},
  };
  for (const auto& c : cases) {
    SetUp();  // a fresh module: the history starts empty
    VarioModel model;
    ExpectModel(c.samples, model, c.name);
  }
}

TEST_F(VarioTest, SteadyReadingMovesTheNeedleIn54EqualSteps) {
  std::vector<double> results;
  for (int call = 1; call <= 60; ++call) results.push_back(Reading(256.0));
  EXPECT_EQ(results[0], 256.0 / 54);
  EXPECT_EQ(results[26], 128.0);
  for (int call = 54; call <= 60; ++call) EXPECT_EQ(results[call - 1], 256.0) << "call " << call;
}

TEST_F(VarioTest, CalibrationValuesAreReachedExactly) {
  for (double value : {-2560.0, -1280.0, -256.0, 0.0, 256.0, 1280.0, 2560.0}) {
    SetUp();
    double result = 0;
    for (int call = 0; call < 54; ++call) result = Reading(value);
    EXPECT_EQ(result, value);
  }
}

TEST_F(VarioTest, ResultStaysOnTheScaleAndNotANumberReadsAsTheLowEnd) {
  EXPECT_EQ(Reading(kNaN), -2560.0);
  for (int call = 2; call <= 54; ++call) ASSERT_EQ(Reading(0.0), -2560.0) << "call " << call;
  EXPECT_EQ(Reading(0.0), 0.0) << "the sample has left the history";
  EXPECT_EQ(Reading(kInf), 2560.0);
  EXPECT_EQ(Reading(-kInf), -2560.0) << "inf + -inf is not a number";
}

TEST_F(VarioTest, OneRefreshOfTheClimbRatePerCallAndTheNeedlesOwnVariableIgnored) {
  VarioModel model;
  host_.SetVariable(needle_->source.token, 99999.0);
  for (int call = 0; call < 3; ++call) {
    host_.ClearCalls();
    EXPECT_EQ(Reading(512.0), model.Next(512.0));
    ASSERT_EQ(host_.calls().size(), 1u) << standin::Describe(host_.calls());
    EXPECT_EQ(host_.calls()[0].slot, layout::kSlotVariableRefresh);
    auto* variable = reinterpret_cast<HostVariable*>(uintptr_t(host_.calls()[0].args[0]));
    EXPECT_EQ(variable->token, kClimbRateToken);
  }
}

TEST_F(VarioTest, HistoryOutlastsDestroyAndInstall) {
  VarioModel model;
  ExpectModel(Repeat(1000.0, 20), model, "before");
  host_.Destroy();
  host_.Install(0);
  host_.Initialize();
  ExpectModel(Repeat(-300.0, 40), model, "after reinstalling");
}

}  // namespace
}  // namespace gauge_test
