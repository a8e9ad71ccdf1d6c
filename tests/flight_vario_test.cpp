// The flight model driving the real modules in stand-in hosts, one update
// at a time as the preview flies: the variometer's needle lags a thermal
// by half its 54-reading window, and the air-brake lever's own key events
// make the glider sink faster, a step the needle takes 54 updates to show
// in full.
#include <cmath>
#include <vector>

#include "flight_model/glider.h"
#include "tests/gauge_fixture.h"

namespace gauge_test {
namespace {

constexpr uint32_t kClimbRateToken = 65;
constexpr double kUpdateSeconds = 1.0 / 18;  // the preview's default rate
constexpr double kKmh = 1 / 3.6;             // m/s per km/h
constexpr int kWindow = 54;                  // readings the needle averages

// A variometer loaded and running, read once an update.
class Variometer {
 public:
  Variometer() {
    std::string error;
    EXPECT_TRUE(host_.Load(ModulePath("vario10"), &error)) << error;
    host_.Install(0);
    host_.Initialize();
    needle_ = reinterpret_cast<NeedleElement*>(host_.Elements().at(1));
  }
  ~Variometer() { ExpectNothingRefused(host_, "vario10"); }
  // One update: the host's climb rate, then the needle's value (1/256 m/s).
  double Update(const flight::HostValues& values) {
    host_.SetVariable(kClimbRateToken, values.climb_rate);
    host_.Update();
    return host_.CallValue(needle_->source_callback, &needle_->source);
  }

 private:
  standin::Host host_;
  NeedleElement* needle_ = nullptr;
};

// Straight north at 90 km/h through one round core whose centre lies on the
// track: the needle peaks half a window after the glider is nearest the
// centre (the readings either side of the centre are alike, so the two
// updates 26 and 27 after it are the peak alike).
TEST(FlightThroughTheVariometer, PeakLagsTheCoreByHalfTheWindow) {
  const double speed = 90 * kKmh;
  const double centre = 400 * speed * kUpdateSeconds;  // reached at update 400
  flight::Glider glider(flight::Ask21(), flight::ThermalField({{.x = 0, .y = centre,
                                                                .radius = 150, .strength = 3}}));
  glider.Place({.x = 0, .y = 0, .heading = 0, .altitude = 1500, .airspeed = speed});
  Variometer vario;
  std::vector<double> needle, distance;
  for (int update = 1; update <= 600; ++update) {
    needle.push_back(vario.Update(glider.Step(kUpdateSeconds)));
    distance.push_back(std::fabs(glider.state().y - centre));
  }
  size_t crossing = 0, peak = 0;
  for (size_t i = 0; i < needle.size(); ++i) {
    if (distance[i] < distance[crossing]) crossing = i;
    if (needle[i] > needle[peak]) peak = i;
  }
  // The updates at the peak, to a millionth of its unit.
  std::vector<size_t> at_peak;
  for (size_t i = 0; i < needle.size(); ++i)
    if (needle[i] >= needle[peak] - 1e-6) at_peak.push_back(i);
  const double lag = (double(at_peak.front()) + double(at_peak.back())) / 2 - double(crossing);
  EXPECT_EQ(crossing, 399u);
  EXPECT_EQ(at_peak.size(), 2u) << "first " << at_peak.front() << ", last " << at_peak.back();
  EXPECT_EQ(lag, (kWindow - 1) / 2.0)
      << "needle peaks at updates " << at_peak.front() << " to " << at_peak.back()
      << ", the glider is nearest the core's centre at update " << crossing;
  std::printf("thermal crossing: nearest the centre at update %zu, needle peak at %zu and %zu "
              "(%.4f m/s): lag %.1f updates\n",
              crossing + 1, at_peak.front() + 1, at_peak.back() + 1, needle[peak] / 256, lag);
}

// The lever pulled fully out through its own mouse handler: the glider
// sinks 2.68 m/s faster from the next update on, and the needle reaches the
// new sink in full at the 54th update, not before.
TEST(FlightThroughTheVariometer, AirBrakeStepReachesTheNeedleAfter54Updates) {
  flight::Glider glider(flight::Ask21(), flight::ThermalField());
  glider.Place({.altitude = 1500, .airspeed = 85 * kKmh});
  Variometer vario;
  standin::Host lever;
  std::string error;
  ASSERT_TRUE(lever.Load(ModulePath("airbrakelever"), &error)) << error;
  lever.Install(0);
  lever.Initialize();

  double before = 0;
  for (int update = 0; update < 2 * kWindow; ++update)
    before = vario.Update(glider.Step(kUpdateSeconds));
  EXPECT_NEAR(before, glider.Values().climb_rate, 1e-9);

  // The knob dragged to the lower-left end: its key events reach the glider.
  lever.ClearCalls();
  ASSERT_TRUE(lever.Click(60, 140, 0x20000000));
  int events = 0;
  for (const standin::ServiceCall& call : lever.calls())
    if (call.slot == layout::kSlotSendKeyEvent)
      events += glider.ApplyKeyEvent(call.args[0], call.args[1]);
  EXPECT_EQ(events, 1) << standin::Describe(lever.calls());
  ExpectNothingRefused(lever, "airbrakelever");

  const double after = glider.Step(kUpdateSeconds).climb_rate;
  EXPECT_NEAR(before - after, 2.679 * 256, 0.001 * 256) << "the brakes' extra sink";
  int reached = 0;
  std::vector<double> needle;
  for (int update = 1; update <= 2 * kWindow; ++update) {
    needle.push_back(vario.Update(update == 1 ? glider.Values() : glider.Step(kUpdateSeconds)));
    if (!reached && std::fabs(needle.back() - after) <= 1e-9 * std::fabs(after)) reached = update;
  }
  EXPECT_EQ(reached, kWindow);
  // One 54th of the step at a time.
  for (int update = 1; update < kWindow; ++update)
    EXPECT_NEAR(needle[update - 1], before + (after - before) * update / kWindow, 1e-9)
        << "update " << update;
  std::printf("air brakes out: climb %.4f -> %.4f m/s, needle in full after %d updates\n",
              before / 256, after / 256, reached);
}

}  // namespace
}  // namespace gauge_test
