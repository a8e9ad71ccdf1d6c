// The air-brake lever: the knob follows the pointer's x along the diagonal,
// limited to 70...130, and sends the air-brake position to the host.
#include <climits>
#include <vector>

#include "tests/gauge_fixture.h"
#include "tests/instrument_models.h"

namespace gauge_test {
namespace {

using namespace layout;

class LeverTest : public GaugeTest {
 protected:
  void SetUp() override {
    LoadGauge("airbrakelever");
    InstallAndInitialize();
    knob_ = ElementAt<SliderElement>(1);
    handler_ = host_.installed_mouse_rects()[1].handler;
  }
  double KnobX() { return host_.CallValue(knob_->x.callback, &knob_->x.source); }
  double KnobY() { return host_.CallValue(knob_->y.callback, &knob_->y.source); }
  // Moves the lever with the pointer at x (on-screen), returning the value sent.
  uint32_t Move(int32_t width, int32_t x, int32_t y = 100, uint32_t event = 0x20800000) {
    host_.SetScreenWidth(width);
    host_.ClearCalls();
    EXPECT_EQ(host_.CallHandler(handler_, x, y, event), 0u);
    EXPECT_EQ(host_.calls().size(), 1u) << standin::Describe(host_.calls());
    if (host_.calls().size() != 1) return UINT32_MAX;
    EXPECT_EQ(host_.calls()[0].slot, kSlotSendKeyEvent);
    EXPECT_EQ(host_.calls()[0].args[0], 0x100FAu);
    return host_.calls()[0].args[1];
  }

  SliderElement* knob_ = nullptr;
  MouseHandler handler_ = nullptr;
};

TEST_F(LeverTest, KnobStartsAtTheUpperRightEnd) {
  EXPECT_EQ(KnobX(), 30.0);
  EXPECT_EQ(KnobY(), -30.0);
  EXPECT_TRUE(host_.calls().empty()) << "nothing is sent before a mouse event";
}

TEST_F(LeverTest, PointerPositionsAtSeveralWidths) {
  const struct {
    int32_t width, x;
    uint32_t value;
    double knob_x, knob_y;
  } cases[] = {
      {200, 0, 16320, -30, 30},   {200, 70, 16320, -30, 30}, {200, 71, 16048, -29, 29},
      {200, 100, 8160, 0, 0},     {200, 129, 272, 29, -29},  {200, 130, 0, 30, -30},
      {200, 200, 0, 30, -30},     {200, -1, 16320, -30, 30}, {200, 201, 0, 30, -30},
      {100, 35, 16320, -30, 30},  {100, 50, 8160, 0, 0},     {100, 65, 0, 30, -30},
      {150, 76, 7616, 2, -2},     // 14800 / 150 = 98.67 truncates to 98
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Move(c.width, c.x), c.value) << "width " << c.width << ", x " << c.x;
    EXPECT_EQ(KnobX(), c.knob_x) << "width " << c.width << ", x " << c.x;
    EXPECT_EQ(KnobY(), c.knob_y) << "width " << c.width << ", x " << c.x;
  }
}

// Far-off pointers and huge widths overflow 32-bit products; the result is
// still the one exact arithmetic gives.
TEST_F(LeverTest, ExactForEveryPointerAndWidth) {
  const int32_t widths[] = {1, 2, 3, 7, 150, 200, 201, 1000, 65536, 10737419, INT32_MAX};
  const int32_t xs[] = {INT32_MIN, INT32_MIN + 1, -20000000, -10737419, -1, 0, 1, 35, 99,
                        100,       101,           10737419,  20000000,  INT32_MAX - 1, INT32_MAX};
  for (int32_t width : widths) {
    for (int32_t x : xs) {
      const int32_t lever = LeverCoordinate(width, x);
      ASSERT_EQ(Move(width, x), uint32_t(lever - 70) * 272) << "width " << width << ", x " << x;
      ASSERT_EQ(KnobX(), 100.0 - lever) << "width " << width << ", x " << x;
      ASSERT_EQ(KnobY(), lever - 100.0) << "width " << width << ", x " << x;
    }
  }
}

TEST_F(LeverTest, WidthThatIsNotPositiveLeavesTheKnobAndSendsNothing) {
  Move(200, 100);
  for (int32_t width : {0, -1, -200, INT32_MIN}) {
    host_.SetScreenWidth(width);
    host_.ClearCalls();
    EXPECT_EQ(host_.CallHandler(handler_, 50, 50, 0x20800000), 0u);
    EXPECT_TRUE(host_.calls().empty()) << "width " << width << ":\n"
                                       << standin::Describe(host_.calls());
    EXPECT_EQ(KnobX(), 0.0);
  }
}

TEST_F(LeverTest, OnlyXCountsAndEveryEventIsSent) {
  std::vector<uint32_t> values;
  for (auto [y, event] : {std::pair{0, 0u}, {199, 0xFFFFFFFFu}, {INT32_MIN, 0x20800000u},
                          {INT32_MAX, 1u}})
    values.push_back(Move(200, 76, y, event));
  EXPECT_EQ(values, std::vector<uint32_t>(4, uint32_t(LeverCoordinate(200, 76) - 70) * 272));
}

TEST_F(LeverTest, ClicksThroughTheHitTest) {
  host_.SetScreenWidth(400);  // drawn at twice the design size
  host_.ClearCalls();
  ASSERT_TRUE(host_.Click(200, 10, 0x20800000).has_value());
  ASSERT_EQ(host_.calls().size(), 1u);
  EXPECT_EQ(host_.calls()[0].args[1], 8160u);
  EXPECT_FALSE(host_.Click(400, 10, 0x20800000).has_value()) << "right of the gauge";
}

TEST_F(LeverTest, KnobOutlastsDestroyAndInstall) {
  Move(200, 90);
  host_.Destroy();
  host_.Install(0);
  host_.Initialize();
  EXPECT_EQ(KnobX(), -10.0);
  EXPECT_EQ(KnobY(), 10.0);
}

}  // namespace
}  // namespace gauge_test
