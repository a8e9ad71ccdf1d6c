// A seeded random run through the four modules as built: every value
// callback and mouse handler, and the lifecycle routines with any
// parameter, called with extreme inputs (NaNs with payloads, infinities,
// denormals, the largest doubles, the farthest coordinates, widths of 0,
// negative and huge, any event bits) mixed with ordinary ones, a quarter of
// them in another floating-point state a host may leave (x87 precision and
// rounding, MXCSR rounding, flush-to-zero, denormals-are-zero). Each
// result is checked against a model of its instrument, bit for bit, with the
// service calls it made; no call may fault.
#include <cinttypes>
#include <cstdio>
#include <string>

#include "tests/gauge_fixture.h"
#include "tests/instrument_models.h"
#include "tests/hostile_input.h"

namespace gauge_test {
namespace {

using namespace layout;

constexpr uint64_t kSeed = 0x6C696465725F3938;  // printed by every test
constexpr int kCalls = 20000;                   // per module

std::string Show(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g (0x%016" PRIx64 ")", value, Bits(value));
  return text;
}

class HostileRun : public GaugeTest {
 protected:
  void Start(const char* module) {
    std::printf("hostile run of %s: seed 0x%016" PRIx64 ", %d calls\n", module, kSeed, kCalls);
    RecordProperty("seed", std::to_string(kSeed));
    LoadGauge(module);
    host_.Install(input_.Word());
    host_.Initialize();
    normal_ = {"the program's own", standin::X87ControlWord(), Mxcsr()};
    states_ = HostFpuStates(normal_.x87_control, normal_.mxcsr);
  }

  std::string Where(int call) const { return "call " + std::to_string(call + 1) + " (seed " +
                                             std::to_string(kSeed) + ")"; }

  // Runs one call in the floating-point state the input says; a fault stops the run.
  template <class Call>
  auto Hostile(Call call) {
    host_.ClearCalls();
    FpuStateScope state(input_.State(states_, normal_));
    return call();
  }

  // One of the four routines that only forward to the host, with any
  // parameter: exactly the one service call, the parameter passed on.
  void ExpectForwarding(int call) {
    const uint32_t parameter = input_.Word();
    const uint32_t root = standin::Address(host_.root());
    struct {
      uint32_t slot;
      std::vector<uint32_t> args;
    } want;
    switch (input_.Below(4)) {
      case 0: Hostile([&] { return host_.Generate(parameter); }); want = {kSlotElementsGenerate, {root, parameter}}; break;
      case 1: Hostile([&] { return host_.Update(); }); want = {kSlotElementsUpdate, {root}}; break;
      case 2: Hostile([&] { return host_.Draw(); }); want = {kSlotElementsDraw, {root}}; break;
      default: Hostile([&] { return host_.Query(); }); want = {kSlotElementsQuery, {root}}; break;
    }
    ASSERT_EQ(host_.calls(), (std::vector<standin::ServiceCall>{{want.slot, want.args}}))
        << Where(call);
  }

  // Closing and opening the gauge again, with any parameter.
  void Reopen() {
    host_.Destroy();
    host_.Install(input_.Word());
    host_.Initialize();
  }

  void ExpectNoFault(int call) { ASSERT_FALSE(host_.faulted()) << Where(call) << ": " << host_.fault(); }

  // The one service call made, which must be to `slot`.
  const standin::ServiceCall* OnlyCall(uint32_t slot) const {
    if (host_.calls().size() != 1 || host_.calls()[0].slot != slot) return nullptr;
    return &host_.calls()[0];
  }
  static uint32_t TokenAt(uint32_t address) {
    return reinterpret_cast<HostVariable*>(uintptr_t(address))->token;
  }

  HostileInput input_{kSeed};
  FpuState normal_;
  std::vector<FpuState> states_;
};

TEST_F(HostileRun, Variometer) {
  Start("vario10");
  auto* needle = ElementAt<NeedleElement>(1);
  VarioModel model;
  int results = 0, inside = 0;
  for (int i = 0; i < kCalls; ++i) {
    const uint32_t action = input_.Below(100);
    if (action == 0) {
      Reopen();  // the history carries on
    } else if (action < 5) {
      ExpectForwarding(i);
    } else {
      const double sample = input_.ClimbSample();
      host_.SetVariable(65, sample);
      host_.SetVariable(1, input_.Value(4000));  // the needle's own variable counts for nothing
      const double got =
          Hostile([&] { return host_.CallValue(needle->source_callback, &needle->source); });
      const double want = model.Next(sample);
      ASSERT_EQ(Bits(got), Bits(want))
          << Where(i) << ", sample " << Show(sample) << ": got " << Show(got);
      ASSERT_TRUE(got >= -2560.0 && got <= 2560.0) << Where(i) << ": got " << Show(got);
      ++results;
      if (got > -2560.0 && got < 2560.0) ++inside;
      const standin::ServiceCall* refresh = OnlyCall(kSlotVariableRefresh);
      ASSERT_TRUE(refresh && TokenAt(refresh->args[0]) == 65)
          << Where(i) << ":\n" << standin::Describe(host_.calls());
    }
    ExpectNoFault(i);
  }
  std::printf("%d of %d variometer results (%.0f%%) lie strictly inside the scale\n", inside,
              results, 100.0 * inside / results);
  EXPECT_GT(inside, results / 2) << "most results should test the averaging, not the clamps";
}

TEST_F(HostileRun, Altimeter) {
  Start("altimeterkm");
  auto* disk = ElementAt<SpriteElement>(1);
  NeedleElement* hands[] = {ElementAt<NeedleElement>(2), ElementAt<NeedleElement>(3)};
  const double factors[] = {0.036, 0.36};
  const MouseRect* list = host_.installed_mouse_rects();
  ASSERT_NE(list, nullptr);
  const MouseHandler knob_right = list[3].handler, knob_left = list[4].handler,
                     reset = list[7].handler;
  bool active = false;
  double offset = 0.0;

  for (int i = 0; i < kCalls; ++i) {
    const uint32_t action = input_.Below(100);
    const int32_t x = input_.Coordinate(), y = input_.Coordinate();
    const uint32_t event = input_.Event();
    if (action == 0) {
      Reopen();  // the zero reference carries on
    } else if (action < 5) {
      ExpectForwarding(i);
    } else if (action < 55) {
      const int hand = action % 2;
      const double height = input_.Value(20000);
      const double unit = input_.Chance(2) ? 2.0 : input_.Value(4);
      host_.SetVariable(74, height);
      host_.SetVariable(335, unit);
      const double got =
          Hostile([&] { return host_.CallValue(hands[hand]->source_callback, &hands[hand]->source); });
      const double want = AltimeterHandAngle(height, unit, offset, factors[hand]);
      ASSERT_TRUE(SameArithmeticResult(got, want)) << Where(i) << ", hand " << hand << ", height "
                                       << Show(height) << ", unit " << Show(unit) << ", offset "
                                       << Show(offset) << ": got " << Show(got);
      const standin::ServiceCall* refresh = OnlyCall(kSlotVariableRefresh);
      ASSERT_TRUE(refresh && TokenAt(refresh->args[0]) == 335)
          << Where(i) << ":\n" << standin::Describe(host_.calls());
    } else if (action < 70) {
      const double setting = input_.Value(1100);
      host_.SetVariable(75, setting);
      const double got =
          Hostile([&] { return host_.CallValue(disk->rotation.callback, &disk->rotation.source); });
      ASSERT_TRUE(SameArithmeticResult(got, ScaleDiskTurn(setting)))
          << Where(i) << ", setting " << Show(setting) << ": got " << Show(got);
      ASSERT_TRUE(host_.calls().empty()) << Where(i) << ":\n" << standin::Describe(host_.calls());
    } else if (action < 85) {
      const bool right = action % 2;
      const uint32_t got =
          Hostile([&] { return host_.CallHandler(right ? knob_right : knob_left, x, y, event); });
      ASSERT_EQ(got, event) << Where(i);
      const standin::ServiceCall want{kSlotSendKeyEvent, {right ? 0x1015Bu : 0x1015Cu, 1}};
      ASSERT_EQ(host_.calls(), std::vector<standin::ServiceCall>{want}) << Where(i);
    } else {
      const double reference = input_.Value(256 * 20000.0);
      host_.SetVariable(2, reference);
      const uint32_t got = Hostile([&] { return host_.CallHandler(reset, x, y, event); });
      ASSERT_EQ(got, event) << Where(i);
      active = !active;
      offset = active ? ZeroReferenceOffset(reference) : 0.0;
      if (active) {
        const standin::ServiceCall* refresh = OnlyCall(kSlotVariableRefresh);
        ASSERT_TRUE(refresh && TokenAt(refresh->args[0]) == 2)
            << Where(i) << ":\n" << standin::Describe(host_.calls());
      } else {
        ASSERT_TRUE(host_.calls().empty()) << Where(i) << ":\n" << standin::Describe(host_.calls());
      }
    }
    ExpectNoFault(i);
  }
}

TEST_F(HostileRun, AirBrakeLever) {
  Start("airbrakelever");
  auto* knob = ElementAt<SliderElement>(1);
  const MouseHandler handler = host_.installed_mouse_rects()[1].handler;
  int32_t lever = 70;  // the knob at the upper right, as loaded

  for (int i = 0; i < kCalls; ++i) {
    const uint32_t action = input_.Below(100);
    if (action == 0) {
      Reopen();  // the knob stays where it was left
    } else if (action < 5) {
      ExpectForwarding(i);
    } else if (action < 60) {
      const int32_t width = input_.Width(), x = input_.Coordinate(), y = input_.Coordinate();
      const uint32_t event = input_.Event();
      host_.SetScreenWidth(width);
      const uint32_t got = Hostile([&] { return host_.CallHandler(handler, x, y, event); });
      ASSERT_EQ(got, 0u) << Where(i);
      const std::string what = Where(i) + ", width " + std::to_string(width) + ", x " +
                               std::to_string(x) + ":\n" + standin::Describe(host_.calls());
      if (width <= 0) {
        ASSERT_TRUE(host_.calls().empty()) << what;
      } else {
        lever = LeverCoordinate(width, x);
        const standin::ServiceCall want{kSlotSendKeyEvent, {0x100FA, uint32_t(lever - 70) * 272}};
        ASSERT_EQ(host_.calls(), std::vector<standin::ServiceCall>{want}) << what;
      }
    } else {
      const bool along_x = action % 2;
      HostVariable* variable = along_x ? &knob->x.source : &knob->y.source;
      host_.SetVariable(0, input_.Value(100));  // the knob's variables count for nothing
      const double got = Hostile(
          [&] { return host_.CallValue(along_x ? knob->x.callback : knob->y.callback, variable); });
      const double want = along_x ? 100.0 - lever : lever - 100.0;
      ASSERT_EQ(Bits(got), Bits(want)) << Where(i) << (along_x ? ", x" : ", y") << ": got "
                                       << Show(got);
      ASSERT_TRUE(host_.calls().empty()) << Where(i);
    }
    ExpectNoFault(i);
  }
}

TEST_F(HostileRun, Airspeed) {
  Start("airspeed160");
  auto* needle = ElementAt<NeedleElement>(1);
  for (int i = 0; i < kCalls; ++i) {
    if (input_.Chance(25)) {
      ExpectForwarding(i);
    } else {
      const double speed = input_.Value(200);
      host_.SetVariable(61, speed);
      const double got =
          Hostile([&] { return host_.CallValue(needle->source_callback, &needle->source); });
      const uint64_t want = AsReturned(Bits(AirspeedNeedle(speed)));
      ASSERT_EQ(Bits(got), want) << Where(i) << ", speed " << Show(speed) << ": got " << Show(got);
      ASSERT_TRUE(host_.calls().empty()) << Where(i);
    }
    ExpectNoFault(i);
  }
}

// A host that unmasks the x87 exceptions: results travel back on the x87
// stack, so a quiet NaN, an infinity or an ordinary value comes back as it
// is, but loading a signalling NaN or a denormal there is itself a
// floating-point fault, raised in the callback's return. The guard reports
// it; the modules cannot avoid it without changing the calling convention.
TEST_F(HostileRun, UnmaskedX87ExceptionsFaultOnlyOnSignallingNaNsAndDenormals) {
  ExpectFault();
  const struct {
    uint64_t speed;
    const char* fault;  // empty: none
  } cases[] = {
      {0x3FF0000000000000, ""},  // 1.0
      {0x7FF8000000000001, ""},  // quiet NaN with payload
      {0xFFF0000000000000, ""},  // -infinity
      {0x7FF0000000000000, ""},  // +infinity, held at 86.4
      {0x7FF0000000000001, "NeedleElement #2.source_callback: floating-point invalid operation at "},
      {0x0000000000000001, "NeedleElement #2.source_callback: floating-point denormal operand at "},
  };
  for (const auto& c : cases) {
    LoadGauge("airspeed160");
    InstallAndInitialize();
    auto* needle = ElementAt<NeedleElement>(1);
    host_.SetVariable(61, FromBits(c.speed));
    double got;
    {
      FpuStateScope unmasked(uint16_t(standin::X87ControlWord() & ~0x3F), Mxcsr());
      got = host_.CallValue(needle->source_callback, &needle->source);
    }
    const std::string fault = c.fault;
    EXPECT_EQ(host_.faulted(), !fault.empty()) << "speed " << Show(FromBits(c.speed)) << ": "
                                              << host_.fault();
    EXPECT_EQ(host_.fault().substr(0, fault.size()), fault) << "speed " << Show(FromBits(c.speed));
    if (fault.empty()) {
      const uint64_t want = Bits(AirspeedNeedle(FromBits(c.speed)));
      EXPECT_EQ(Bits(got), want) << "speed " << Show(FromBits(c.speed)) << ": got " << Show(got);
    }
  }
}

}  // namespace
}  // namespace gauge_test
