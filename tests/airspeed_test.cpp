// The airspeed needle: knots pass through unchanged, held at 86.4 above.
#include <cmath>
#include <limits>
#include <vector>

#include "tests/gauge_fixture.h"
#include "tests/instrument_models.h"

namespace gauge_test {
namespace {

class AirspeedTest : public GaugeTest {
 protected:
  void SetUp() override {
    LoadGauge("airspeed160");
    InstallAndInitialize();
    needle_ = ElementAt<NeedleElement>(1);
  }
  double Needle(double knots) {
    host_.SetVariable(61, knots);
    return host_.CallValue(needle_->source_callback, &needle_->source);
  }
  NeedleElement* needle_ = nullptr;
};

TEST_F(AirspeedTest, HeldAtTheTopOfTheScaleOnly) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double knots, expected;
  } cases[] = {
      {0.0, 0.0},   {50.0, 50.0},  {86.4, 86.4}, {86.5, 86.4},  {200.0, 86.4}, {-5.0, -5.0},
      {inf, 86.4},  {-inf, -inf},  {-0.0, -0.0}, {std::numeric_limits<double>::max(), 86.4},
      {std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::denorm_min()},
      {-std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()},
  };
  // The module against the model at each case, at the doubles on either
  // side of it, and at every double within 64 steps of the top of the scale.
  std::vector<double> inputs;
  for (const auto& c : cases)
    inputs.insert(inputs.end(), {c.knots, std::nextafter(c.knots, inf), std::nextafter(c.knots, -inf)});
  for (int64_t step = -64; step <= 64; ++step) inputs.push_back(FromBits(Bits(86.4) + step));
  for (double knots : inputs)
    ASSERT_EQ(Bits(Needle(knots)), Bits(AirspeedNeedle(knots))) << "model, " << std::hexfloat << knots;
  for (const auto& c : cases) {
    for (int call = 0; call < 3; ++call) {  // nothing is averaged
      host_.ClearCalls();
      EXPECT_EQ(Bits(Needle(c.knots)), Bits(c.expected)) << c.knots;
      EXPECT_TRUE(host_.calls().empty()) << "no host call";
    }
  }
}

// A value that is not a number comes back as read, its payload and sign kept.
TEST_F(AirspeedTest, NotANumberPassesThrough) {
  for (uint64_t bits : {0x7FF8000000000000ull, 0xFFF8000000000000ull, 0x7FFC0000DEADBEEFull,
                        0xFFFFFFFFFFFFFFFFull}) {
    const double result = Needle(FromBits(bits));
    EXPECT_EQ(Bits(result), bits) << std::hex << bits;
  }
}

TEST_F(AirspeedTest, NoHotspotTakesAMouseEvent) {
  for (int32_t x = 0; x < 315; x += 15)
    for (int32_t y = 0; y < 315; y += 15) ASSERT_EQ(host_.HotspotAt(x, y), nullptr);
}

}  // namespace
}  // namespace gauge_test
