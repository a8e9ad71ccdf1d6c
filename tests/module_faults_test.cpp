// A module that faults inside its own routine: the host stops the fault,
// names the routine and the fault, puts the floating-point state back,
// calls nothing more in that module, and goes on serving other modules.
// The faulting module is a test-only gauge (fixtures/faulting_gauge.cpp).
#include <string>

#include "standin_host/x87_precision.h"
#include "tests/gauge_fixture.h"
#include "tests/run_program.h"

namespace gauge_test {
namespace {

constexpr uint32_t kFaultModeToken = 900;

std::string FaultingGauge() { return std::string(FIXTURE_DIR) + "/faulting_gauge.gau"; }

uint32_t Mxcsr() {
  uint32_t value;
  asm volatile("stmxcsr %0" : "=m"(value));
  return value;
}

enum class Call { kUpdate, kValue, kHandler };

struct FaultCase {
  const char* name;
  int mode;        // 10 × where + how, see the fixture
  Call call;
  const char* routine;
  const char* fault;
  bool in_module;  // the faulting instruction lies in the module
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

const FaultCase kCases[] = {
    {"update_reads", 11, Call::kUpdate, "UpdateRoutine", "access violation reading 0x00000004", true},
    {"update_writes", 12, Call::kUpdate, "UpdateRoutine", "access violation writing 0x00000010", true},
    {"value_divides_by_zero", 23, Call::kValue, "SliderElement #2.callback_x",
     "integer division by zero", true},
    {"value_illegal_instruction", 24, Call::kValue, "SliderElement #2.callback_x",
     "illegal instruction", true},
    {"handler_breakpoint", 35, Call::kHandler, "MouseRect #2.handler", "breakpoint", true},
    {"handler_calls_null", 36, Call::kHandler, "MouseRect #2.handler",
     "access violation executing 0x00000000", false},
};

class FaultTest : public GaugeTest, public ::testing::WithParamInterface<FaultCase> {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(host_.Load(FaultingGauge(), &error)) << error;
    InstallAndInitialize();
    knob_ = ElementAt<SliderElement>(1);
  }
  // Makes the call of the case; what it returned.
  double Make(Call call) {
    switch (call) {
      case Call::kUpdate: return host_.Update();
      case Call::kValue: return host_.CallValue(knob_->x.callback, &knob_->x.source);
      case Call::kHandler: return *host_.Click(100, 100, 0x20800000);
    }
    return -1;
  }
  SliderElement* knob_ = nullptr;
};

TEST_P(FaultTest, FaultIsReportedAndTheModuleIsLeftAlone) {
  ExpectFault();
  const FaultCase& c = GetParam();
  host_.SetVariable(kFaultModeToken, c.mode);
  uint16_t control_before, control_after;
  uint32_t mxcsr_before, mxcsr_after;
  {
    // A control word that is not the default, so that a reset would show.
    standin::X87PrecisionScope precision(standin::X87Precision::kSingle);
    control_before = standin::X87ControlWord();
    mxcsr_before = Mxcsr();
    EXPECT_EQ(Make(c.call), 0.0) << "a faulted call gives 0";
    control_after = standin::X87ControlWord();
    mxcsr_after = Mxcsr();
  }
  EXPECT_EQ(control_after, control_before);
  EXPECT_EQ(mxcsr_after, mxcsr_before);

  ASSERT_TRUE(host_.faulted());
  const std::string& fault = host_.fault();
  const std::string head = std::string(c.routine) + ": " + c.fault + " at 0x";
  EXPECT_EQ(fault.substr(0, head.size()), head) << "got: " << fault;
  if (c.in_module)
    EXPECT_NE(fault.find(" (faulting_gauge.gau+0x"), std::string::npos) << "got: " << fault;
  else
    EXPECT_NE(fault.find(" (in no module)"), std::string::npos) << "got: " << fault;

  // Nothing more runs in the module; the first fault stays the one reported.
  host_.SetVariable(kFaultModeToken, 0);
  host_.ClearCalls();
  EXPECT_EQ(host_.Update(), 0u);
  EXPECT_EQ(host_.CallValue(knob_->x.callback, &knob_->x.source), 0.0);
  EXPECT_EQ(host_.Destroy(), 0u);
  EXPECT_TRUE(host_.calls().empty()) << standin::Describe(host_.calls());
  EXPECT_EQ(host_.fault(), fault);
}

TEST_P(FaultTest, OtherModulesStillRunAfterAFault) {
  host_.SetVariable(kFaultModeToken, GetParam().mode);
  Make(GetParam().call);
  ASSERT_TRUE(host_.faulted());
  {
    standin::Host other;
    std::string error;
    ASSERT_TRUE(other.Load(ModulePath("airspeed160"), &error)) << error;
    other.Install(0);
    other.Initialize();
    auto* needle = reinterpret_cast<NeedleElement*>(other.Elements()[1]);
    other.SetVariable(61, 200.0);
    EXPECT_EQ(other.CallValue(needle->source_callback, &needle->source), 86.4);
    EXPECT_FALSE(other.faulted()) << other.fault();
  }
  // Loading the module again starts afresh.
  std::string error;
  ASSERT_TRUE(host_.Load(FaultingGauge(), &error)) << error;
  EXPECT_FALSE(host_.faulted()) << host_.fault();
  host_.SetVariable(kFaultModeToken, 0);
  InstallAndInitialize();
  knob_ = ElementAt<SliderElement>(1);
  EXPECT_EQ(Make(Call::kUpdate), 0.0);
  EXPECT_EQ(Make(Call::kValue), 1.0);
  EXPECT_EQ(Make(Call::kHandler), double(0x20800000));
  EXPECT_FALSE(host_.faulted()) << host_.fault();
}

TEST_P(FaultTest, ConsoleProgramExitsWithTheFault) {
  const FaultCase& c = GetParam();
  const std::string scratch = std::string(FIXTURE_DIR) + "/run_" + c.name;
  const ProgramRun run = RunProgram(
      STANDIN_HOST_EXE,
      {FaultingGauge(), "--set", std::to_string(kFaultModeToken) + "=" + std::to_string(c.mode),
       "--click", "100,100"},
      scratch);
  EXPECT_EQ(run.status, 1u) << run.err;
  const std::string head = std::string("standin_host: ") + c.routine + ": " + c.fault + " at 0x";
  EXPECT_EQ(run.err.substr(0, head.size()), head) << "got: " << run.err;
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GaugeTest, WellBehavedRoutinesReportNoFault) {
  std::string error;
  ASSERT_TRUE(host_.Load(FaultingGauge(), &error)) << error;
  InstallAndInitialize();
  auto* knob = ElementAt<SliderElement>(1);
  host_.Update();
  EXPECT_EQ(host_.CallValue(knob->x.callback, &knob->x.source), 1.0);
  EXPECT_EQ(host_.CallValue(knob->y.callback, &knob->y.source), 2.0);
  EXPECT_EQ(host_.Click(100, 100, 0x20800000), std::optional<uint32_t>(0x20800000));
  host_.Destroy();
  EXPECT_FALSE(host_.faulted()) << host_.fault();
}

}  // namespace
}  // namespace gauge_test
