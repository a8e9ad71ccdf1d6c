// A whole panel in one process: several modules loaded and live at once,
// each in its own stand-in host. Every service call reaches the host of
// the module that made it, each gauge gets its own image record, mouse
// list and key events, and the hosts can be destroyed in any order.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/gauge_fixture.h"

namespace gauge_test {
namespace {

using namespace layout;
using standin::Address;
using standin::ServiceCall;

constexpr uint32_t kAirspeedToken = 61;

struct Panel {
  std::vector<std::string> modules;
  std::vector<std::unique_ptr<standin::Host>> hosts;

  explicit Panel(std::vector<std::string> names) : modules(std::move(names)) {
    for (const std::string& module : modules) {
      hosts.push_back(std::make_unique<standin::Host>());
      std::string error;
      EXPECT_TRUE(hosts.back()->Load(ModulePath(module), &error)) << error;
    }
  }
  standin::Host* Find(const std::string& module) {
    for (size_t i = 0; i < modules.size(); ++i)
      if (modules[i] == module && hosts[i]) return hosts[i].get();
    return nullptr;
  }
};

// The calls one module makes for install, initialise, update and destroy,
// in a host of its own with nothing else loaded.
std::vector<ServiceCall> SoloCalls(const std::string& module) {
  standin::Host host;
  std::string error;
  EXPECT_TRUE(host.Load(ModulePath(module), &error)) << error;
  host.Install(0);
  host.Initialize();
  host.Update();
  host.Destroy();
  ExpectNothingRefused(host, module);
  return standin::WithoutWidthAddresses(host.calls());
}

class PanelTest : public ::testing::TestWithParam<std::vector<std::string>> {};

std::string PanelName(const ::testing::TestParamInfo<std::vector<std::string>>& info) {
  std::string name;
  for (const std::string& module : info.param) name += (name.empty() ? "" : "_") + module;
  return name;
}

// Installed side by side, interleaved, each module's calls land in its own
// log alone, as if it were the only one loaded.
TEST_P(PanelTest, EachModuleGetsItsOwnCallsImageAndMouseList) {
  Panel panel(GetParam());
  for (auto& host : panel.hosts) host->Install(0);
  for (auto& host : panel.hosts) host->Initialize();
  for (size_t i = 0; i < panel.hosts.size(); ++i) {
    standin::Host& host = *panel.hosts[i];
    const std::string& module = panel.modules[i];
    auto* root = reinterpret_cast<StaticImageElement*>(host.root());
    ASSERT_NE(host.image(), nullptr) << module;
    EXPECT_EQ(root->image, host.image()) << module;
    EXPECT_EQ(host.installed_width_address(), &host.image()->width) << module;
    EXPECT_TRUE(host.mouse_rects_registered()) << module;
    for (const ServiceCall& call : host.calls())
      if (call.slot != kSlotSendKeyEvent)
        EXPECT_TRUE(host.Owns(call.args[0])) << module << ": " << standin::Describe(call);
    for (size_t j = 0; j < i; ++j)
      EXPECT_NE(host.image(), panel.hosts[j]->image()) << module << " shares an image record";
  }
  for (auto& host : panel.hosts) host->Update();
  for (auto& host : panel.hosts) host->Destroy();
  for (size_t i = 0; i < panel.hosts.size(); ++i) {
    EXPECT_EQ(standin::WithoutWidthAddresses(panel.hosts[i]->calls()), SoloCalls(panel.modules[i]))
        << panel.modules[i] << ":\n" << standin::Describe(panel.hosts[i]->calls());
    ExpectNothingRefused(*panel.hosts[i], panel.modules[i]);
  }
}

// Clicks and value callbacks of each gauge work on its own host's state:
// the lever's key event and the altimeter knob's steps reach only their
// own hosts, and each airspeed or needle reads its own host's variables.
TEST_P(PanelTest, KeyEventsAndVariablesStayWithTheirGauge) {
  Panel panel(GetParam());
  for (auto& host : panel.hosts) {
    host->Install(0);
    host->Initialize();
    host->SetVariable(kAirspeedToken, 200.0);
    host->ClearCalls();
  }
  if (standin::Host* lever = panel.Find("airbrakelever")) {
    EXPECT_EQ(lever->Click(100, 100, 0x20800000), std::optional<uint32_t>(0));
    EXPECT_EQ(lever->air_brake_position(), 8160u);
  }
  if (standin::Host* altimeter = panel.Find("altimeterkm")) {
    EXPECT_TRUE(altimeter->Click(40, 280, 0x20200000).has_value());  // right half of the knob
    EXPECT_EQ(altimeter->Variable(standin::kBarometricToken),
              standin::BarometricTokenFromHectopascals(standin::kStandardPressure + 1));
  }
  if (standin::Host* airspeed = panel.Find("airspeed160")) {
    auto* needle = reinterpret_cast<NeedleElement*>(airspeed->Elements()[1]);
    EXPECT_EQ(airspeed->CallValue(needle->source_callback, &needle->source), 86.4);
  }
  for (size_t i = 0; i < panel.hosts.size(); ++i) {
    standin::Host& host = *panel.hosts[i];
    const std::string& module = panel.modules[i];
    if (module != "airbrakelever") EXPECT_EQ(host.air_brake_position(), 0u) << module;
    if (module != "altimeterkm")
      EXPECT_EQ(host.Variable(standin::kBarometricToken),
                standin::BarometricTokenFromHectopascals(standin::kStandardPressure))
          << module;
    const bool sends = module == "airbrakelever" || module == "altimeterkm";
    const bool sent = std::any_of(host.calls().begin(), host.calls().end(),
                                  [](const ServiceCall& c) { return c.slot == kSlotSendKeyEvent; });
    EXPECT_EQ(sent, sends) << module << ":\n" << standin::Describe(host.calls());
    ExpectNothingRefused(host, module);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Panels, PanelTest,
    ::testing::Values(std::vector<std::string>{"airbrakelever", "altimeterkm"},
                      std::vector<std::string>{"vario10", "airspeed160"},
                      std::vector<std::string>{"vario10", "altimeterkm", "airbrakelever",
                                               "airspeed160"}),
    PanelName);

// Hosts given one aircraft fly it together: what one gauge's key event does
// (the lever's position, the knob's steps) every host reads, and so do the
// variables its driver sets; a host made alone keeps an aircraft of its own.
TEST(SharedAircraft, EveryHostReadsAndChangesTheOneAircraft) {
  standin::Aircraft aircraft;
  std::vector<std::unique_ptr<standin::Host>> hosts;
  for (const char* module : {"airbrakelever", "altimeterkm", "airspeed160"}) {
    hosts.push_back(std::make_unique<standin::Host>(&aircraft));
    std::string error;
    ASSERT_TRUE(hosts.back()->Load(ModulePath(module), &error)) << error;
    hosts.back()->Install(0);
    hosts.back()->Initialize();
  }
  standin::Host& lever = *hosts[0];
  standin::Host& altimeter = *hosts[1];
  standin::Host& airspeed = *hosts[2];
  standin::Host alone;
  EXPECT_TRUE(lever.Click(100, 100, 0x20800000).has_value());
  EXPECT_TRUE(altimeter.Click(40, 280, 0x20200000).has_value());  // right half: up one hPa
  EXPECT_TRUE(altimeter.Click(40, 280, 0x20200000).has_value());
  EXPECT_TRUE(altimeter.Click(10, 280, 0x20200000).has_value());  // left half: down one
  aircraft.Set(kAirspeedToken, 200.0);
  for (auto& host : hosts) {
    EXPECT_EQ(&host->aircraft(), &aircraft);
    EXPECT_EQ(host->air_brake_position(), 8160u);
    EXPECT_EQ(host->Variable(standin::kBarometricToken),
              standin::BarometricTokenFromHectopascals(standin::kStandardPressure + 1));
    EXPECT_EQ(host->Variable(kAirspeedToken), 200.0);
  }
  auto* needle = reinterpret_cast<NeedleElement*>(airspeed.Elements()[1]);
  EXPECT_EQ(airspeed.CallValue(needle->source_callback, &needle->source), 86.4);
  const std::vector<standin::KeyEvent> sent = {
      {0x100FA, 8160}, {0x1015B, 1}, {0x1015B, 1}, {0x1015C, 1}};
  EXPECT_EQ(aircraft.TakeKeyEvents(), sent);
  EXPECT_TRUE(aircraft.TakeKeyEvents().empty()) << "key events are taken once";
  EXPECT_EQ(alone.Variable(standin::kBarometricToken),
            standin::BarometricTokenFromHectopascals(standin::kStandardPressure));
  EXPECT_EQ(alone.Variable(kAirspeedToken), 0.0);
  EXPECT_EQ(alone.air_brake_position(), 0u);
  for (auto& host : hosts) {
    host->Destroy();
    ExpectNothingRefused(*host, "shared aircraft");
  }
}

// Windows loads a library once per process, so two gauges of one module
// share its records; each host still gets the calls its own driving makes.
TEST(PanelOfOneModuleTwice, EachHostGetsTheCallsItDrives) {
  Panel panel({"airbrakelever", "airbrakelever"});
  standin::Host& first = *panel.hosts[0];
  standin::Host& second = *panel.hosts[1];
  ASSERT_EQ(first.module(), second.module());
  first.Install(0);
  first.Initialize();
  first.Update();
  EXPECT_TRUE(second.calls().empty()) << standin::Describe(second.calls());
  second.Install(0);
  second.Initialize();
  first.ClearCalls();
  second.ClearCalls();
  second.SetScreenWidth(200);
  EXPECT_EQ(second.Click(20, 100, 0x20800000), std::optional<uint32_t>(0));
  EXPECT_EQ(second.air_brake_position(), 16320u);
  EXPECT_EQ(first.air_brake_position(), 0u);
  EXPECT_TRUE(first.calls().empty()) << standin::Describe(first.calls());
  second.Destroy();
  panel.hosts[1].reset();
  first.ClearCalls();
  first.Update();
  EXPECT_EQ(first.calls().size(), 1u) << standin::Describe(first.calls());
  ExpectNothingRefused(first, "first");
}

// Destroyed in each of the 24 orders, the hosts left keep serving their
// gauges; none routes to one that is gone.
TEST(PanelDestruction, AnyOrderLeavesTheOthersWorking) {
  const std::vector<std::string> modules = {"vario10", "altimeterkm", "airbrakelever",
                                            "airspeed160"};
  std::vector<size_t> order = {0, 1, 2, 3};
  do {
    std::string order_name;
    for (size_t i : order) order_name += modules[i] + " ";
    Panel panel(modules);
    for (auto& host : panel.hosts) {
      host->Install(0);
      host->Initialize();
    }
    for (size_t step = 0; step < order.size(); ++step) {
      panel.hosts[order[step]]->Destroy();
      panel.hosts[order[step]].reset();
      for (size_t i = 0; i < panel.hosts.size(); ++i) {
        standin::Host* host = panel.hosts[i].get();
        if (!host) continue;
        host->ClearCalls();
        host->Update();
        const std::vector<ServiceCall> expected = {{kSlotElementsUpdate, {Address(host->root())}}};
        EXPECT_EQ(host->calls(), expected) << modules[i] << ", order " << order_name;
        ExpectNothingRefused(*host, modules[i] + ", order " + order_name);
      }
      if (standin::Host* lever = panel.Find("airbrakelever")) {
        lever->Click(20, 100, 0x20800000);
        EXPECT_EQ(lever->air_brake_position(), 16320u) << "order " << order_name;
      }
    }
  } while (std::next_permutation(order.begin(), order.end()));
}

}  // namespace
}  // namespace gauge_test
