// The altimeter: hand angles in metres whatever the unit system, the reset
// button's zero reference, the scale disk's rotation and the setting knob.
#include <limits>
#include <vector>

#include "tests/gauge_fixture.h"
#include "tests/instrument_models.h"

namespace gauge_test {
namespace {

using namespace layout;

constexpr uint32_t kAltitude = 74, kUnitSystem = 335, kReferenceHeight = 2, kSetting = 75;
constexpr uint32_t kPress = 0x20000000;

class AltimeterTest : public GaugeTest {
 protected:
  void SetUp() override {
    LoadGauge("altimeterkm");
    InstallAndInitialize();
    disk_ = ElementAt<SpriteElement>(1);
    short_hand_ = ElementAt<NeedleElement>(2);
    long_hand_ = ElementAt<NeedleElement>(3);
  }
  double Hand(NeedleElement* hand, double reading, double unit) {
    host_.SetVariable(kAltitude, reading);
    host_.SetVariable(kUnitSystem, unit);
    return host_.CallValue(hand->source_callback, &hand->source);
  }
  double Short(double reading, double unit) { return Hand(short_hand_, reading, unit); }
  double Long(double reading, double unit) { return Hand(long_hand_, reading, unit); }
  uint32_t PressReset(uint32_t event = kPress) {
    auto result = host_.Click(155, 159, event);  // the R button in the centre
    EXPECT_TRUE(result.has_value()) << "no hotspot on the R button";
    return result.value_or(0);
  }

  SpriteElement* disk_ = nullptr;
  NeedleElement* short_hand_ = nullptr;
  NeedleElement* long_hand_ = nullptr;
};

TEST_F(AltimeterTest, HandAngles) {
  const struct {
    double reading, unit, short_angle, long_angle;
  } cases[] = {
      {0, 2.0, -90, -90},
      {1000, 2.0, -54, 270},
      {1000, 0.0, -79.0272, 19.728},        // feet
      {1000, 1.0, -79.0272, 19.728},        // feet
      {1000, 2.0000001, -79.0272, 19.728},  // not exactly metres
      {2500, 2.0, 0, 810},
      {10000, 2.0, 270, 3510},              // no wrap
      {-100, 2.0, -93.6, -126},             // no clamp
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(Short(c.reading, c.unit), c.short_angle, 1e-9) << c.reading << " unit " << c.unit;
    EXPECT_NEAR(Long(c.reading, c.unit), c.long_angle, 1e-9) << c.reading << " unit " << c.unit;
  }
}

TEST_F(AltimeterTest, EachHandRefreshesOnlyTheUnitSystem) {
  for (NeedleElement* hand : {short_hand_, long_hand_}) {
    host_.ClearCalls();
    Hand(hand, 500, 2.0);
    ASSERT_EQ(host_.calls().size(), 1u) << standin::Describe(host_.calls());
    EXPECT_EQ(host_.calls()[0].slot, kSlotVariableRefresh);
    EXPECT_EQ(reinterpret_cast<HostVariable*>(uintptr_t(host_.calls()[0].args[0]))->token,
              kUnitSystem);
  }
}

TEST_F(AltimeterTest, ZeroReferenceSampledAtThePressOnly) {
  host_.SetVariable(kReferenceHeight, 25600);  // 100 m
  host_.ClearCalls();
  EXPECT_EQ(PressReset(), kPress);
  ASSERT_EQ(host_.calls().size(), 1u) << "switching on reads the reference height once";
  EXPECT_EQ(Short(100, 2.0), -90);
  EXPECT_EQ(Long(100, 2.0), -90);
  EXPECT_EQ(Bits(Short(1100, 2.0)), Bits(AltimeterHandAngle(1100, 2.0, 100.0, 0.036)));

  host_.SetVariable(kReferenceHeight, 51200);  // a later change does not move the hands
  EXPECT_EQ(Long(100, 2.0), -90);

  host_.ClearCalls();
  EXPECT_EQ(PressReset(), kPress);
  EXPECT_TRUE(host_.calls().empty()) << "switching off reads nothing";
  EXPECT_EQ(Long(100, 2.0), -54) << "plain height again";
}

TEST_F(AltimeterTest, ResetToggleIgnoresPositionAndEventAndReturnsTheEvent) {
  host_.SetVariable(kReferenceHeight, 256 * 1000.0);
  const MouseRect* reset = host_.HotspotAt(155, 159);
  ASSERT_NE(reset, nullptr);
  const struct {
    int32_t x, y;
    uint32_t event;
    double long_angle;  // at 1,000 m
  } presses[] = {
      {0, 0, 0, -90},                      // on
      {-5000, 99999, 0xFFFFFFFF, 270},     // off
      {155, 159, 0x12345678, -90},         // on
      {INT32_MIN, INT32_MAX, kPress, 270},  // off
  };
  for (const auto& p : presses) {
    EXPECT_EQ(host_.CallHandler(reset->handler, p.x, p.y, p.event), p.event);
    EXPECT_EQ(Long(1000, 2.0), p.long_angle) << "after press at " << p.x << "," << p.y;
  }
}

TEST_F(AltimeterTest, ZeroReferenceOutlastsDestroyAndInstall) {
  host_.SetVariable(kReferenceHeight, 25600);
  PressReset();
  host_.Destroy();
  host_.Install(0);
  host_.Initialize();
  EXPECT_EQ(Long(100, 2.0), -90);
}

TEST_F(AltimeterTest, ScaleDiskTurnsByTheSetting) {
  for (double setting : {0.0, 100.0, 1000.0, 1013.25, -5.0, 1e308}) {
    host_.SetVariable(kSetting, setting);
    host_.ClearCalls();
    const double turn = host_.CallValue(disk_->rotation.callback, &disk_->rotation.source);
    EXPECT_EQ(Bits(turn), Bits(ScaleDiskTurn(setting))) << setting;
    EXPECT_TRUE(host_.calls().empty()) << "no host call";
  }
  host_.SetVariable(kSetting, 1013.25);
  EXPECT_NEAR(host_.CallValue(disk_->rotation.callback, &disk_->rotation.source), 3062.0415,
              1e-9);
}

TEST_F(AltimeterTest, SettingKnobHalvesSendOneKeyEventEach) {
  const struct {
    int32_t x, y;
    uint32_t key_event;
  } clicks[] = {
      {26, 254, 0x1015B}, {51, 305, 0x1015B}, {40, 280, 0x1015B},  // right half
      {0, 254, 0x1015C},  {25, 305, 0x1015C}, {10, 280, 0x1015C},  // left half
  };
  for (const auto& c : clicks) {
    host_.ClearCalls();
    auto result = host_.Click(c.x, c.y, 0x20200000);
    ASSERT_TRUE(result.has_value()) << "no hotspot at " << c.x << "," << c.y;
    EXPECT_EQ(*result, 0x20200000u);
    const std::vector<standin::ServiceCall> expected = {{kSlotSendKeyEvent, {c.key_event, 1}}};
    EXPECT_EQ(host_.calls(), expected) << "at " << c.x << "," << c.y;
  }
  // The knob moves the setting only through the host.
  const double before = host_.Variable(kSetting);
  host_.Click(40, 280, 0x20200000);
  EXPECT_EQ(host_.Variable(kSetting), before + 1);
  EXPECT_EQ(host_.Click(52, 280, 0x20200000), std::nullopt) << "outside the knob";
}

}  // namespace
}  // namespace gauge_test
