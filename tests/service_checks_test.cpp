// The host checks every pointer a module hands to a service before it
// writes through it or serves the call: the root element, the gauge header,
// the width in the image record the root names at that moment, the host
// variables, and that a record lies in the calling module at all. A call
// that breaks this is reported like a fault. The module is a test-only
// gauge that breaks the contract on request (fixtures/contract_gauge.cpp).
#include <string>

#include "tests/gauge_fixture.h"

namespace gauge_test {
namespace {

using standin::Address;

constexpr uint32_t kModeToken = 901;
constexpr uint32_t kArgumentToken = 902;

std::string ContractGauge() { return std::string(FIXTURE_DIR) + "/contract_gauge.gau"; }

class ServiceCheckTest : public GaugeTest {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(host_.Load(ContractGauge(), &error)) << error;
  }
};

// Kept: the width taken after ElementsInitialize is that of the record
// drawn then, which replaced the one ElementsInstall gave.
TEST_F(ServiceCheckTest, KeptContractIsServed) {
  host_.Install(0);
  const standin::ImageRecord* installed = host_.image();
  host_.Initialize();
  ASSERT_NE(host_.image(), nullptr);
  EXPECT_NE(host_.image(), installed) << "initialise draws a record of its own";
  EXPECT_EQ(host_.installed_width_address(), &host_.image()->width);
  EXPECT_TRUE(host_.mouse_rects_registered());
  host_.Update();
  host_.Destroy();
}

struct BrokenCall {
  const char* name;
  int mode;
  bool at_initialize;   // else at update
  const char* message;  // the fault, up to the first address
};

void PrintTo(const BrokenCall& c, std::ostream* out) { *out << c.name; }

const BrokenCall kBrokenCalls[] = {
    {"width_taken_before_initialise", 1, true,
     "MouseRectsInstall: width address 0x"},
    {"foreign_header", 2, true, "MouseRectsInstall: 0x"},
    {"header_as_root", 3, false, "ElementsUpdate: 0x"},
    {"variable_never_initialised", 4, false, "VariableRefresh: 0x"},
    {"variable_in_code", 5, false, "VariableInitialize: 0x"},
    {"record_outside_every_module", 6, false, "ElementsUpdate: 0x00000010 is not one of this "
                                              "module's records"},
};

class BrokenCallTest : public ServiceCheckTest, public ::testing::WithParamInterface<BrokenCall> {};

TEST_P(BrokenCallTest, IsReportedLikeAFaultAndNotServed) {
  ExpectFault();
  const BrokenCall& c = GetParam();
  host_.SetVariable(kModeToken, c.mode);
  host_.SetVariable(kArgumentToken, 0x10);
  host_.Install(0);
  if (!c.at_initialize) host_.Initialize();
  ASSERT_FALSE(host_.faulted()) << host_.fault();
  const size_t calls_before = host_.calls().size();
  if (c.at_initialize) host_.Initialize(); else host_.Update();
  ASSERT_TRUE(host_.faulted()) << "served:\n" << standin::Describe(host_.calls());
  const std::string message = c.message;
  EXPECT_EQ(host_.fault().substr(0, message.size()), message) << "got: " << host_.fault();
  EXPECT_EQ(host_.fault().find('\n'), std::string::npos) << host_.fault();
  if (c.mode == 1 || c.mode == 2) {
    EXPECT_EQ(host_.installed_mouse_rects(), nullptr) << "the list was installed anyway";
    EXPECT_FALSE(host_.mouse_rects_registered());
  }
  EXPECT_GT(host_.calls().size(), calls_before) << "the refused call is still logged";
  // After the report nothing of the module runs.
  host_.ClearCalls();
  EXPECT_EQ(host_.Update(), 0u);
  EXPECT_TRUE(host_.calls().empty()) << standin::Describe(host_.calls());
}

INSTANTIATE_TEST_SUITE_P(Modes, BrokenCallTest, ::testing::ValuesIn(kBrokenCalls),
                         [](const auto& info) { return std::string(info.param.name); });

// A record of another loaded module: not served, neither by the calling
// module's host nor by the other one, whose root stays as it was.
TEST_F(ServiceCheckTest, AnotherModulesRecordIsRefused) {
  ExpectFault();
  standin::Host vario;
  std::string error;
  ASSERT_TRUE(vario.Load(ModulePath("vario10"), &error)) << error;
  vario.Install(0);
  vario.ClearCalls();
  auto* vario_root = reinterpret_cast<StaticImageElement*>(vario.root());
  const void* vario_image = vario_root->image;
  host_.SetVariable(kModeToken, 6);
  host_.SetVariable(kArgumentToken, Address(vario.root()));
  host_.Install(0);
  host_.Initialize();
  host_.Update();
  EXPECT_EQ(host_.fault(), "ElementsUpdate: 0x" + [&] {
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", unsigned(Address(vario.root())));
    return std::string(hex);
  }() + " is not one of this module's records (it lies in another loaded module)");
  EXPECT_TRUE(vario.calls().empty()) << standin::Describe(vario.calls());
  EXPECT_EQ(vario_root->image, vario_image);
  ExpectNothingRefused(vario, "vario10");
}

// SendKeyEvent names no record: it goes to the host whose module sends it.
TEST_F(ServiceCheckTest, KeyEventGoesToTheSendingModulesHost) {
  standin::Host lever;
  std::string error;
  ASSERT_TRUE(lever.Load(ModulePath("airbrakelever"), &error)) << error;
  lever.Install(0);
  lever.ClearCalls();
  host_.SetVariable(kModeToken, 7);
  host_.SetVariable(kArgumentToken, 1234);
  host_.Install(0);
  host_.Initialize();
  host_.Update();
  EXPECT_EQ(host_.air_brake_position(), 1234u);
  EXPECT_EQ(lever.air_brake_position(), 0u);
  EXPECT_TRUE(lever.calls().empty()) << standin::Describe(lever.calls());
  ExpectNothingRefused(lever, "airbrakelever");
}

}  // namespace
}  // namespace gauge_test
