// Every floating-point callback of the modules as built, in every
// floating-point state a host may leave (x87 precision 24, 53 and 64 bits
// with each rounding mode, each with several MXCSR settings), against the
// instrument models, bit for bit. The inputs are random plus the cases that
// x87 arithmetic gets wrong unless it takes care: products and quotients
// that round twice where the result is subnormal (found by search), sums
// that overflow a double but not an x87 register, NaNs with payloads,
// infinities, the largest doubles and subnormal inputs. After each call the
// x87 control word, stack and MXCSR are as before. A host that unmasks every
// x87 exception but precision gets no exception for an ordinary result.
#include "tests/fpu_state.h"

#include <cinttypes>
#include <cstdio>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/gauge_fixture.h"
#include "tests/hostile_input.h"
#include "tests/instrument_models.h"

namespace gauge_test {
namespace {

using namespace layout;

constexpr uint32_t kClimbRate = 65, kAltitude = 74, kUnitSystem = 335, kReferenceHeight = 2,
                   kSetting = 75, kAirspeed = 61;
const double kMax = std::numeric_limits<double>::max();
const double kInf = std::numeric_limits<double>::infinity();
const double kSmallestNormal = std::numeric_limits<double>::min();

std::string Show(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g (0x%016" PRIx64 ")", value, Bits(value));
  return text;
}

// Inputs every callback sees besides its own: NaNs with payloads (quiet and
// signalling, both signs), infinities, the largest doubles, subnormals,
// zeros and the smallest normals.
const uint64_t kExtremes[] = {
    0x7FF8000000000000, 0x7FF8000000000001, 0x7FFDEADBEEF12345, 0xFFF8000000C0FFEE,
    0x7FF0000000000001, 0x7FF4000000000000, 0xFFF0000000000000, 0x7FF0000000000000,
    0x7FEFFFFFFFFFFFFF, 0xFFEFFFFFFFFFFFFF, 0x7FEFFFFFFFFFFFFE, 0x0000000000000001,
    0x8000000000000001, 0x000FFFFFFFFFFFFF, 0x800FFFFFFFFFFFFF, 0x0008000000000000,
    0x0010000000000000, 0x8010000000000000, 0x0000000000000000, 0x8000000000000000,
};

// The product or quotient as the x87 unit gives it at 53-bit precision,
// kept with its wide exponent and then stored as a double: rounded twice
// where the exact value is subnormal.
double RoundedTwice(double a, double b, bool divide) {
  FpuStateScope scope(0x027F, Mxcsr());
  double result;
  if (divide)
    asm volatile("fldl %1\n\tfdivl %2\n\tfstpl %0" : "=m"(result) : "m"(a), "m"(b));
  else
    asm volatile("fldl %1\n\tfmull %2\n\tfstpl %0" : "=m"(result) : "m"(a), "m"(b));
  return result;
}

// Operands a below `bound` in size (either sign) whose product with, or
// quotient by, `b` rounds twice to another double than the model's.
std::vector<double> DoubleRoundingTraps(std::mt19937_64& random, double b, bool divide,
                                        double bound, size_t wanted) {
  std::vector<double> found;
  for (int attempt = 0; attempt < 1000000 && found.size() < wanted; ++attempt) {
    double a = FromBits(random() % Bits(bound));
    if (random() & 1) a = -a;
    const double model = divide ? a / b : a * b;
    if (Bits(RoundedTwice(a, b, divide)) != Bits(model)) found.push_back(a);
  }
  return found;
}

// A hand's angle for a reading in metres as the x87 unit gives it at 64-bit
// precision: the product rounded to 64 bits and then stored as a double
// (rounded twice), less 90 as a double.
double HandRoundedTwice(double metres, double k) {
  FpuStateScope scope(0x037F, Mxcsr());
  double product;
  asm volatile("fldl %1\n\tfmull %2\n\tfstpl %0" : "=m"(product) : "m"(metres), "m"(k));
  return product - 90.0;
}

// Readings in metres, up to `bound` in size, whose angle rounded twice
// differs from the model's.
std::vector<double> HandDoubleRoundingTraps(std::mt19937_64& random, double k, double bound,
                                            size_t wanted) {
  std::vector<double> found;
  for (int attempt = 0; attempt < 1000000 && found.size() < wanted; ++attempt) {
    const double metres = std::uniform_real_distribution<double>(-bound, bound)(random);
    if (Bits(HandRoundedTwice(metres, k)) != Bits(AltimeterHandAngle(metres, 2.0, 0.0, k)))
      found.push_back(metres);
  }
  return found;
}

double RandomInput(std::mt19937_64& random, double span) {
  if (random() % 8 == 0) return FromBits(random());  // any bit pattern
  if (random() % 8 == 0) return FromBits(kExtremes[random() % std::size(kExtremes)]);
  return std::uniform_real_distribution<double>(-span, span)(random);
}

// One call of a callback: prepares the host, calls, and gives the model's
// result; `arithmetic` results may carry any NaN where the model has one.
struct Step {
  std::string input;
  std::function<void(standin::Host&)> prepare;
  std::function<double(standin::Host&)> call;
  double model;
  bool arithmetic;
};

enum class Callback { kVario, kShortHand, kLongHand, kScaleDisk, kAirspeed };
struct CallbackCase {
  const char* name;
  const char* module;
  Callback callback;
};

class FpuStateTest : public GaugeTest, public ::testing::WithParamInterface<CallbackCase> {
 protected:
  void SetUp() override {
    LoadGauge(GetParam().module);
    InstallAndInitialize();
    program_x87_ = standin::X87ControlWord();
    program_mxcsr_ = Mxcsr();
  }

  // The steps of this callback for one state. Stateful instruments carry
  // their state (history, zero reference) in the model as in the module.
  std::vector<Step> Steps(bool for_unmasked) {
    std::vector<Step> steps;
    switch (GetParam().callback) {
      case Callback::kVario:
        VarioSteps(&steps, for_unmasked);
        break;
      case Callback::kShortHand:
        HandSteps(&steps, 2, 0.036);
        break;
      case Callback::kLongHand:
        HandSteps(&steps, 3, 0.36);
        break;
      case Callback::kScaleDisk:
        ScaleDiskSteps(&steps);
        break;
      case Callback::kAirspeed:
        AirspeedSteps(&steps);
        break;
    }
    return steps;
  }

  void VarioSteps(std::vector<Step>* steps, bool for_unmasked) {
    auto* needle = ElementAt<NeedleElement>(1);
    auto add = [&](double sample) {
      steps->push_back({"sample " + Show(sample),
                        [sample](standin::Host& host) { host.SetVariable(kClimbRate, sample); },
                        [needle](standin::Host& host) {
                          return host.CallValue(needle->source_callback, &needle->source);
                        },
                        vario_.Next(sample), false});
    };
    auto empty_window = [&] {
      for (int i = 0; i < 54; ++i) add(0.0);
    };
    // Sums whose quotient by 54 is subnormal and rounds twice: each sample
    // moves the sum of the window from one such sum to the next (sums and
    // differences of numbers this small are exact).
    if (!for_unmasked) {
      empty_window();
      double previous = 0.0;
      for (double sum : vario_traps_) {
        add(sum - previous);
        previous = sum;
      }
    }
    // Partial sums that overflow a double: +inf, then the mean 2560; kept
    // in registers they would cancel to 0. Then the other way round.
    empty_window();
    for (double sample : {-1.5e308, -1.5e308, 1.5e308, 1.5e308}) add(sample);
    empty_window();
    for (double sample : {1.5e308, 1.5e308, -1.5e308, -1.5e308}) add(sample);
    empty_window();
    for (double sample : {kMax, kMax, -kMax, 1e308}) add(sample);
    // Each extreme, then enough ordinary readings to clear it again.
    for (uint64_t bits : kExtremes) {
      const double sample = FromBits(bits);
      if (for_unmasked && std::fpclassify(sample) == FP_SUBNORMAL) continue;
      add(sample);
      for (int i = 0; i < 60; ++i)
        add(std::uniform_real_distribution<double>(-4000, 4000)(random_));
    }
    for (int i = 0; i < 150; ++i) add(std::uniform_real_distribution<double>(-5000, 5000)(random_));
  }

  void HandSteps(std::vector<Step>* steps, size_t element, double k) {
    auto* hand = ElementAt<NeedleElement>(element);
    const MouseHandler reset = host_.installed_mouse_rects()[7].handler;
    // With a reference height the reset button is pressed before the hand
    // is read and again after, in the same state.
    auto add = [&](double reading, double unit, bool with_reference, double reference) {
      const double offset = with_reference ? ZeroReferenceOffset(reference) : 0.0;
      std::string input = "reading " + Show(reading) + ", unit " + Show(unit);
      if (with_reference) input += ", reference height " + Show(reference);
      steps->push_back({input,
                        [=](standin::Host& host) {
                          host.SetVariable(kAltitude, reading);
                          host.SetVariable(kUnitSystem, unit);
                          host.SetVariable(kReferenceHeight, reference);
                        },
                        [=](standin::Host& host) {
                          if (with_reference) host.CallHandler(reset, 155, 159, 0x20000000);
                          const double angle = host.CallValue(hand->source_callback, &hand->source);
                          if (with_reference) host.CallHandler(reset, 155, 159, 0x20000000);
                          return angle;
                        },
                        AltimeterHandAngle(reading, unit, offset, k), true});
    };
    for (double reading : {0.1, 1.0 / 3, 304.8, 1234.5678, 9999.99, -42.42, 3.3e5, 1e300})
      for (double unit : {2.0, 0.0, -2.0, std::numeric_limits<double>::quiet_NaN()})
        add(reading, unit, false, 0);
    // A height less a zero reference that overflows a double, but not a register.
    add(kMax, 2.0, true, -kMax);
    add(-kMax, 2.0, true, kMax);
    add(kMax, 2.0, true, -kMax / 2);
    for (uint64_t bits : kExtremes) {
      add(FromBits(bits), 2.0, false, 0);
      add(FromBits(bits), 0.0, false, 0);
      add(1000.0, FromBits(bits), false, 0);
      add(1000.0, 2.0, true, FromBits(bits));
      add(FromBits(bits), 2.0, true, FromBits(kExtremes[random_() % std::size(kExtremes)]));
    }
    // Products that a host's 64-bit precision would round twice.
    const std::vector<double> traps = HandDoubleRoundingTraps(random_, k, 1e7, 24);
    EXPECT_EQ(traps.size(), 24u) << "double-rounding readings found for " << k << " degrees a metre";
    for (double metres : traps) add(metres, 2.0, false, 0);
    for (int i = 0; i < 200; ++i) {
      const double unit = random_() % 2 ? 2.0 : RandomInput(random_, 4);
      add(RandomInput(random_, 20000), unit, random_() % 3 == 0,
          RandomInput(random_, 256 * 20000.0));
    }
  }

  void ScaleDiskSteps(std::vector<Step>* steps) {
    auto* disk = ElementAt<SpriteElement>(1);
    auto add = [&](double setting) {
      steps->push_back({"setting " + Show(setting),
                        [setting](standin::Host& host) { host.SetVariable(kSetting, setting); },
                        [disk](standin::Host& host) {
                          return host.CallValue(disk->rotation.callback, &disk->rotation.source);
                        },
                        ScaleDiskTurn(setting), true});
    };
    for (double setting : disk_traps_) add(setting);
    for (uint64_t bits : kExtremes) add(FromBits(bits));
    for (double setting : {0.0, 100.0, 1000.0, 1013.25, -5.0, 1e308, -1e308}) add(setting);
    for (int i = 0; i < 200; ++i) add(RandomInput(random_, 1100));
  }

  void AirspeedSteps(std::vector<Step>* steps) {
    auto* needle = ElementAt<NeedleElement>(1);
    auto add = [&](double speed) {
      steps->push_back({"speed " + Show(speed),
                        [speed](standin::Host& host) { host.SetVariable(kAirspeed, speed); },
                        [needle](standin::Host& host) {
                          return host.CallValue(needle->source_callback, &needle->source);
                        },
                        AirspeedNeedle(speed), false});
    };
    for (uint64_t bits : kExtremes) add(FromBits(bits));
    for (uint64_t bits : {0x4055999999999999ull, 0x405599999999999Aull, 0x405599999999999Bull,
                          0x40559999A0000000ull, 0xC05599999999999Aull})
      add(FromBits(bits));
    for (int i = 0; i < 200; ++i) add(RandomInput(random_, 200));
  }

  // Runs every step in `state`; counts and reports the steps whose result
  // or x87 state differs, the first few in full.
  int Run(const FpuState& state, const std::vector<Step>& steps, bool unmasked) {
    int failures = 0;
    for (const Step& step : steps) {
      // Loading a NaN or a subnormal result onto the x87 stack in the host's
      // state may itself raise an exception the host has unmasked.
      const bool ordinary = std::isfinite(step.model) ? std::fpclassify(step.model) != FP_SUBNORMAL
                                                      : !std::isnan(step.model);
      if (unmasked && !ordinary) continue;
      step.prepare(host_);
      host_.ClearCalls();
      std::string change, flags;
      double got;
      {
        FpuStateScope scope(state);
        const X87Environment before = CurrentX87Environment();
        const uint32_t mxcsr_before = Mxcsr();
        got = step.call(host_);
        const X87Environment after = CurrentX87Environment();
        change = X87Changes(before, after, mxcsr_before, Mxcsr());
        // An unmasked flag left set (with the summary bit) is pending: the
        // host's next x87 instruction would fault.
        const uint16_t pending = after.status & ((~state.x87_control & 0x3F) | 0x80);
        if (unmasked && pending != 0) {
          char text[64];
          std::snprintf(text, sizeof text, "x87 exception flags 0x%02X pending", pending);
          flags = text;
        }
      }
      const double want = FromBits(AsReturned(Bits(step.model)));
      const bool same = step.arithmetic ? SameArithmeticResult(got, want) : Bits(got) == Bits(want);
      if (same && change.empty() && flags.empty() && !host_.faulted()) continue;
      if (++failures <= 5) {
        ADD_FAILURE() << GetParam().name << " in " << state.name << ", " << step.input << ": got "
                      << Show(got) << ", model " << Show(want) << (change.empty() ? "" : "; ")
                      << change << (flags.empty() ? "" : "; ") << flags
                      << (host_.faulted() ? "; " + host_.fault() : "");
      }
    }
    return failures;
  }

  std::mt19937_64 random_{0x783837};
  VarioModel vario_;
  uint16_t program_x87_ = 0;
  uint32_t program_mxcsr_ = 0;
  std::vector<double> vario_traps_, disk_traps_;
};

TEST_P(FpuStateTest, EveryHostStateGivesTheModelsResult) {
  // The search finds the known trap of the scale disk, and enough others.
  ASSERT_NE(Bits(RoundedTwice(FromBits(0x0002e623b859cde8), 3.022, false)), 0x0008c2bee3e46173u);
  ASSERT_EQ(Bits(ScaleDiskTurn(FromBits(0x0002e623b859cde8))), 0x0008c2bee3e46173u);
  disk_traps_ = DoubleRoundingTraps(random_, 3.022, false, kSmallestNormal / 3.022, 24);
  disk_traps_.push_back(FromBits(0x0002e623b859cde8));
  vario_traps_ = DoubleRoundingTraps(random_, 54, true, kSmallestNormal * 54, 24);
  ASSERT_EQ(vario_traps_.size(), 24u);
  ASSERT_EQ(disk_traps_.size(), 25u);

  const auto states = HostFpuStates(program_x87_, program_mxcsr_);
  int failures = 0, calls = 0;
  for (const FpuState& state : states) {
    const std::vector<Step> steps = Steps(false);
    failures += Run(state, steps, false);
    calls += int(steps.size());
  }
  std::printf("%s: %d calls in %zu states, %d differ\n", GetParam().name, calls, states.size(),
              failures);
  EXPECT_EQ(failures, 0);
}

// Every exception unmasked but precision: an ordinary result (neither NaN nor
// subnormal) raises nothing and leaves nothing pending, also for NaN,
// infinite and huge inputs.
TEST_P(FpuStateTest, UnmaskedExceptionsAreNotRaisedForOrdinaryResults) {
  int failures = 0;
  for (const FpuState& state :
       HostFpuStates(uint16_t(program_x87_ & ~0x3F) | 0x20, program_mxcsr_)) {
    if (state.mxcsr != program_mxcsr_) continue;  // the twelve x87 states
    failures += Run(state, Steps(true), true);
  }
  EXPECT_EQ(failures, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Callbacks, FpuStateTest,
    ::testing::Values(CallbackCase{"VarioNeedleCallback", "vario10", Callback::kVario},
                      CallbackCase{"ShortHandCallback", "altimeterkm", Callback::kShortHand},
                      CallbackCase{"LongHandCallback", "altimeterkm", Callback::kLongHand},
                      CallbackCase{"BaroScaleCallback", "altimeterkm", Callback::kScaleDisk},
                      CallbackCase{"AirspeedNeedleCallback", "airspeed160", Callback::kAirspeed}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gauge_test
