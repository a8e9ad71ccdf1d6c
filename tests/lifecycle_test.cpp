// The seven lifecycle routines of each module: the service calls they make,
// in order and with their arguments, the results they hand back, and the
// services cell read afresh for every call.
#include <windows.h>

#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "tests/gauge_fixture.h"
#include "tests/service_tables.h"

namespace gauge_test {
namespace {

using namespace layout;
using standin::Address;
using standin::ServiceCall;

struct LifecycleCase {
  const char* module;
  bool altimeter;             // variables at install, mouse list at initialise
  uint32_t initialize_token;  // stand-alone variable initialised first, or 0
};

void PrintTo(const LifecycleCase& c, std::ostream* out) { *out << c.module; }

const LifecycleCase kCases[] = {
    {"vario10", false, 65},
    {"altimeterkm", true, 0},
    {"airbrakelever", false, 0},
    {"airspeed160", false, 0},
};

// Distinct results per service, so a routine's result shows which call it
// came from.
uint32_t ResultOf(uint32_t slot) { return 0xC0DE0000u + slot; }

class LifecycleTest : public GaugeTest, public ::testing::WithParamInterface<LifecycleCase> {
 protected:
  void SetUp() override {
    LoadGauge(GetParam().module);
    for (uint32_t slot = 0; slot < standin::kServiceTableSlots; ++slot)
      host_.SetServiceResult(slot, ResultOf(slot));
    root_ = Address(host_.root());
    gauge_ = Address(host_.gauge());
  }

  // The mouse list and the stand-alone variables, as the routines hand them
  // over (their contents are checked with the records).
  uint32_t ArgumentOf(uint32_t slot, size_t call_index = 0) const {
    size_t seen = 0;
    for (const ServiceCall& call : host_.calls())
      if (call.slot == slot && seen++ == call_index) return call.args[0];
    return 0;
  }
  uint32_t Width() const { return Address(&host_.image()->width); }

  // The module's own mouse list, found in its image rather than in the
  // calls: each module has one, and it begins where its first group begins
  // (kind 1, no cursor).
  uint32_t MouseListInImage() const {
    const auto* base = reinterpret_cast<const uint8_t*>(host_.module());
    uint32_t pe, size;
    std::memcpy(&pe, base + 0x3C, 4);
    std::memcpy(&size, base + pe + 0x50, 4);  // SizeOfImage
    uint32_t found = 0;
    for (uint32_t at = 0; at + kMouseRectSize <= size; at += 4) {
      uint32_t kind, cursor;
      std::memcpy(&kind, base + at + kRectKind, 4);
      std::memcpy(&cursor, base + at + kRectCursor, 4);
      if (kind == kRectGroupBegin && cursor == 0xFFFFFFFFu) {
        found = Address(base + at);
        break;
      }
    }
    EXPECT_NE(found, 0u) << "no group begins in the module's image";
    return found;
  }

  // A stand-alone variable the module hands over: a record of its own with
  // the token the module's records give it, inside no element record.
  void ExpectStandAloneVariable(uint32_t address, uint32_t token) const {
    ASSERT_NE(address, 0u) << "no variable handed over for token " << token;
    EXPECT_EQ(reinterpret_cast<const HostVariable*>(uintptr_t(address))->token, token);
    for (ElementHeader* element : host_.Elements()) {
      const uint32_t start = Address(element);
      const uint32_t size = element->kind == kKindNeedle   ? kNeedleSize
                            : element->kind == kKindSlider ? kSliderSize
                            : element->kind == kKindSprite ? kSpriteSize
                                                           : kStaticImageSize;
      EXPECT_FALSE(address >= start && address < start + size)
          << "the variable for token " << token << " lies inside an element record";
    }
  }

  uint32_t root_ = 0;
  uint32_t gauge_ = 0;
};

TEST_P(LifecycleTest, InstallInitializeAndDestroy) {
  const LifecycleCase& c = GetParam();
  const uint32_t install_result = host_.Install(0x12345678);
  const uint32_t list = MouseListInImage();
  std::vector<ServiceCall> expected;
  if (c.altimeter) {
    ASSERT_EQ(host_.calls().size(), 3u) << standin::Describe(host_.calls());
    ExpectStandAloneVariable(ArgumentOf(kSlotVariableInitialize, 0), 335);  // unit system
    ExpectStandAloneVariable(ArgumentOf(kSlotVariableInitialize, 1), 2);    // reference height
    expected = {{kSlotVariableInitialize, {ArgumentOf(kSlotVariableInitialize, 0)}},
                {kSlotVariableInitialize, {ArgumentOf(kSlotVariableInitialize, 1)}},
                {kSlotElementsInstall, {root_, 0x12345678}}};
    EXPECT_EQ(install_result, ResultOf(kSlotElementsInstall));
    EXPECT_EQ(host_.installed_mouse_rects(), nullptr) << "no mouse list before initialise";
  } else {
    expected = {{kSlotElementsInstall, {root_, 0x12345678}},
                {kSlotMouseRectsInstall, {list, gauge_, Width()}},
                {kSlotMouseRectsRegister, {list, gauge_}}};
    EXPECT_EQ(install_result, ResultOf(kSlotMouseRectsRegister));
  }
  EXPECT_EQ(host_.calls(), expected) << standin::Describe(host_.calls());

  host_.ClearCalls();
  const uint32_t initialize_result = host_.Initialize();
  expected.clear();
  if (c.initialize_token)
    expected.push_back({kSlotVariableInitialize, {ArgumentOf(kSlotVariableInitialize)}});
  expected.push_back({kSlotElementsInitialize, {root_}});
  if (c.altimeter) {
    const uint32_t altimeter_list = list;
    expected.push_back({kSlotMouseRectsInstall, {altimeter_list, gauge_, Width()}});
    expected.push_back({kSlotMouseRectsRegister, {altimeter_list, gauge_}});
    EXPECT_EQ(initialize_result, ResultOf(kSlotMouseRectsRegister));
  } else {
    EXPECT_EQ(initialize_result, ResultOf(kSlotElementsInitialize));
  }
  EXPECT_EQ(host_.calls(), expected) << standin::Describe(host_.calls());
  if (c.initialize_token) ExpectStandAloneVariable(expected[0].args[0], c.initialize_token);

  // Destroy withdraws the mouse list before the elements.
  const uint32_t installed_list = Address(host_.installed_mouse_rects());
  ASSERT_NE(installed_list, 0u);
  host_.ClearCalls();
  EXPECT_EQ(host_.Destroy(), ResultOf(kSlotElementsDestroy));
  expected = {{kSlotMouseRectsUnregister, {installed_list, gauge_}},
              {kSlotElementsDestroy, {root_}}};
  EXPECT_EQ(host_.calls(), expected) << standin::Describe(host_.calls());
}

TEST_P(LifecycleTest, ForwardingRoutinesPassParametersAndResultsThrough) {
  host_.Install(0);
  host_.Initialize();
  struct Routine {
    const char* name;
    std::function<uint32_t()> call;
    ServiceCall expected;
  };
  const Routine routines[] = {
      {"Query", [&] { return host_.Query(); }, {kSlotElementsQuery, {root_}}},
      {"Update", [&] { return host_.Update(); }, {kSlotElementsUpdate, {root_}}},
      {"Generate", [&] { return host_.Generate(0xFFFFFFFF); },
       {kSlotElementsGenerate, {root_, 0xFFFFFFFF}}},
      {"Generate 0", [&] { return host_.Generate(0); }, {kSlotElementsGenerate, {root_, 0}}},
      {"Draw", [&] { return host_.Draw(); }, {kSlotElementsDraw, {root_}}},
  };
  for (const Routine& routine : routines) {
    for (uint32_t result : {0u, 1u, 0xFFFFFFFFu}) {
      host_.SetServiceResult(routine.expected.slot, result);
      host_.ClearCalls();
      EXPECT_EQ(routine.call(), result) << routine.name;
      EXPECT_EQ(host_.calls(), std::vector<ServiceCall>{routine.expected})
          << routine.name << ":\n" << standin::Describe(host_.calls());
    }
  }
}

// Every install gets a fresh image record, so the cycles differ in the
// width address alone, and each hands over its own record's width.
TEST_P(LifecycleTest, RepeatedCyclesRepeatTheSameCalls) {
  std::vector<ServiceCall> first;
  uint32_t previous_width = 0;
  for (int cycle = 0; cycle < 3; ++cycle) {
    host_.ClearCalls();
    host_.Install(7);
    host_.Initialize();
    const uint32_t width = Width();
    EXPECT_EQ(Address(host_.installed_width_address()), width) << "cycle " << cycle;
    EXPECT_NE(width, previous_width) << "cycle " << cycle << " got the record of the one before";
    previous_width = width;
    host_.Update();
    host_.Destroy();
    if (cycle == 0) first = host_.calls();
    EXPECT_EQ(standin::WithoutWidthAddresses(host_.calls()), standin::WithoutWidthAddresses(first))
        << "cycle " << cycle;
  }
}

TEST_P(LifecycleTest, EveryServiceCallReadsTheServicesCellAfresh) {
  const std::function<uint32_t()> routines[] = {
      [&] { return host_.Install(0); }, [&] { return host_.Initialize(); },
      [&] { return host_.Query(); },    [&] { return host_.Update(); },
      [&] { return host_.Generate(3); }, [&] { return host_.Draw(); },
      [&] { return host_.Destroy(); },
  };
  for (size_t i = 0; i < std::size(routines); ++i) {
    host_.ClearCalls();
    std::vector<uint32_t> later_slots;
    {
      SwappedServices swapped(host_.imports());
      routines[i]();
      later_slots = SwappedServices::second_table_calls();
    }
    std::vector<uint32_t> expected;
    for (size_t k = 1; k < host_.calls().size(); ++k) expected.push_back(host_.calls()[k].slot);
    EXPECT_EQ(later_slots, expected) << "routine " << i << ":\n" << standin::Describe(host_.calls());
  }
}

// In the standard routines the width's address is taken after the elements
// are installed; the altimeter takes it after they are initialised.
TEST_P(LifecycleTest, MouseListGetsTheWidthOfTheImageAsItStandsThen) {
  host_.Install(0);
  host_.Initialize();
  ASSERT_NE(host_.installed_width_address(), nullptr);
  EXPECT_EQ(host_.installed_width_address(), &host_.image()->width);
  EXPECT_EQ(*host_.installed_width_address(), host_.BackgroundWidth());
}

// The log keeps at most its limit of calls and counts the rest; with the
// limit 0 it keeps none, for a host whose log nobody reads.
TEST_P(LifecycleTest, CallLogStaysWithinItsLimit) {
  host_.Install(0);
  host_.Initialize();
  host_.ClearCalls();
  EXPECT_EQ(host_.call_limit(), standin::Host::kDefaultCallLimit);
  host_.SetCallLimit(3);
  for (int i = 0; i < 10; ++i) host_.Update();
  const std::vector<ServiceCall> update(3, ServiceCall{kSlotElementsUpdate, {root_}});
  EXPECT_EQ(host_.calls(), update);
  EXPECT_EQ(host_.dropped_calls(), 7u);
  host_.SetCallLimit(0);
  host_.ClearCalls();
  for (int i = 0; i < 100000; ++i) host_.Update();
  EXPECT_TRUE(host_.calls().empty());
  EXPECT_EQ(host_.dropped_calls(), 100000u);
  host_.Destroy();
}

// The bytes of every section of the loaded module.
std::string SectionBytes(HMODULE module) {
  const auto* base = reinterpret_cast<const char*>(module);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(
      base + reinterpret_cast<const IMAGE_DOS_HEADER*>(module)->e_lfanew);
  std::string bytes;
  const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
  for (unsigned i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section)
    bytes.append(base + section->VirtualAddress, section->Misc.VirtualSize);
  return bytes;
}

DWORD WINAPI QuietThread(void*) { return 0; }

// The library entry routine reports success for every reason code and
// changes no record; threads started here bring the module real thread
// attach and detach notifications from the loader.
TEST_P(LifecycleTest, EntryRoutineSucceedsForEveryReasonAndChangesNothing) {
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(
      reinterpret_cast<const char*>(host_.module()) +
      reinterpret_cast<const IMAGE_DOS_HEADER*>(host_.module())->e_lfanew);
  ASSERT_NE(nt->OptionalHeader.AddressOfEntryPoint, 0u);
  struct Call {
    BOOL(WINAPI* entry)(HINSTANCE, DWORD, LPVOID);
    HINSTANCE instance;
    DWORD reason;
    BOOL result;
  } call{reinterpret_cast<BOOL(WINAPI*)(HINSTANCE, DWORD, LPVOID)>(
             reinterpret_cast<uintptr_t>(host_.module()) + nt->OptionalHeader.AddressOfEntryPoint),
         host_.module(), 0, 0};
  const std::string before = SectionBytes(host_.module());
  const std::pair<DWORD, const char*> reasons[] = {
      {DLL_PROCESS_ATTACH, "process attach"}, {DLL_THREAD_ATTACH, "thread attach"},
      {DLL_THREAD_DETACH, "thread detach"},   {DLL_PROCESS_DETACH, "process detach"}};
  for (const auto& [reason, name] : reasons) {
    call.reason = reason;
    call.result = 0;
    standin::Fault fault;
    const bool returned = standin::RunGuarded(
        [](void* opaque) {
          auto* call = static_cast<Call*>(opaque);
          call->result = call->entry(call->instance, call->reason, nullptr);
        },
        &call, &fault);
    ASSERT_TRUE(returned) << name << ": " << standin::DescribeFault(fault);
    EXPECT_EQ(call.result, 1) << name;
    EXPECT_TRUE(SectionBytes(host_.module()) == before) << name << " changed the module's data";
  }
  for (int i = 0; i < 4; ++i) {
    HANDLE thread = CreateThread(nullptr, 0, &QuietThread, nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
  }
  EXPECT_TRUE(SectionBytes(host_.module()) == before) << "a thread's start or end changed the data";
}

INSTANTIATE_TEST_SUITE_P(Modules, LifecycleTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.module); });

}  // namespace
}  // namespace gauge_test
