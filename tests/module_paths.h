// Where the tests find the four modules as built, and the bit patterns of
// doubles, shared by every test program.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace gauge_test {

inline std::string ModulePath(const std::string& name) {
  return std::string(GAUGE_MODULE_DIR) + "/" + name + ".gau";
}

inline uint64_t Bits(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

inline double FromBits(uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace gauge_test
