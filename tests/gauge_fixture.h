// Loads one of the four modules as built into a stand-in host.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "standin_host/host.h"
#include "tests/module_paths.h"

namespace gauge_test {

// The little-endian word or double at a byte offset of a record, read the
// way the host reads it, whatever the record structs say.
inline uint32_t Word(const void* record, uint32_t offset) {
  uint32_t value;
  std::memcpy(&value, static_cast<const char*>(record) + offset, sizeof value);
  return value;
}
inline double Double(const void* record, uint32_t offset) {
  double value;
  std::memcpy(&value, static_cast<const char*>(record) + offset, sizeof value);
  return value;
}
template <class T>
T* Pointer(const void* record, uint32_t offset) {
  return reinterpret_cast<T*>(uintptr_t(Word(record, offset)));
}

// What a test of a module must not leave behind: a call into the module
// that faulted, a service call the host refused as a fault, a mouse list it
// refused, a call of a slot no module may use.
inline void ExpectNothingRefused(const standin::Host& host, const std::string& who = "") {
  const std::string prefix = who.empty() ? "" : who + ": ";
  EXPECT_FALSE(host.faulted()) << prefix << "a call into the module faulted: " << host.fault();
  EXPECT_TRUE(host.errors().empty()) << prefix << "the host refused: " << host.errors().front();
  EXPECT_TRUE(host.unexpected_slots().empty())
      << prefix << "the module called slot " << host.unexpected_slots().front();
}

// A fresh load of one module per test: module state starts as at load.
// Every test fails if a call into the module faulted, unless it says that
// it expects a fault.
class GaugeTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (!fault_expected_) ExpectNothingRefused(host_);
  }
  // For a test whose point is a fault (or a refusal) of the module.
  void ExpectFault() { fault_expected_ = true; }

  void LoadGauge(const std::string& name) {
    std::string error;
    ASSERT_TRUE(host_.Load(ModulePath(name), &error)) << error;
  }
  template <class T = ElementHeader>
  T* ElementAt(size_t index) {
    auto elements = host_.Elements();
    EXPECT_LT(index, elements.size());
    return index < elements.size() ? reinterpret_cast<T*>(elements[index]) : nullptr;
  }
  void InstallAndInitialize() {
    host_.Install(0);
    host_.Initialize();
    host_.ClearCalls();
  }

  standin::Host host_;
  bool fault_expected_ = false;
};

}  // namespace gauge_test
