// The bytes a record should hold, built field by field, and a comparison
// that names every offset where the module's record differs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace gauge_test {

class RecordImage {
 public:
  explicit RecordImage(size_t size) : bytes_(size, 0) {}
  RecordImage& U32(uint32_t offset, uint32_t value) { return Put(offset, &value, 4); }
  RecordImage& S32(uint32_t offset, int32_t value) { return Put(offset, &value, 4); }
  RecordImage& F64(uint32_t offset, double value) { return Put(offset, &value, 8); }
  RecordImage& F32(uint32_t offset, float value) { return Put(offset, &value, 4); }
  // A pointer field, checked elsewhere: taken over from the actual record,
  // but it must be non-null.
  RecordImage& Pointer(uint32_t offset, const void* actual) {
    uint32_t word;
    std::memcpy(&word, static_cast<const char*>(actual) + offset, 4);
    pointers_.push_back(offset);
    return U32(offset, word);
  }

  // Every byte of `actual` equals this image; failures list each differing
  // 32-bit word with the value found.
  ::testing::AssertionResult Matches(const void* actual) const {
    std::string differences;
    const auto* got = static_cast<const uint8_t*>(actual);
    for (size_t offset = 0; offset < bytes_.size(); offset += 4) {
      uint32_t want, have;
      std::memcpy(&want, &bytes_[offset], 4);
      std::memcpy(&have, got + offset, 4);
      char line[96];
      if (want != have) {
        std::snprintf(line, sizeof line, "  +0x%02zx: 0x%08x, expected 0x%08x\n", offset,
                      unsigned(have), unsigned(want));
        differences += line;
      }
    }
    for (uint32_t offset : pointers_) {
      uint32_t have;
      std::memcpy(&have, got + offset, 4);
      if (have == 0) differences += "  +0x" + std::to_string(offset) + ": null pointer\n";
    }
    if (differences.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "record differs:\n" << differences;
  }

 private:
  RecordImage& Put(uint32_t offset, const void* value, size_t size) {
    std::memcpy(&bytes_.at(offset + size - 1) - (size - 1), value, size);
    return *this;
  }
  std::vector<uint8_t> bytes_;
  std::vector<uint32_t> pointers_;
};

}  // namespace gauge_test
