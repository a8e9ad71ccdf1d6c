// The stand-in host's record of every service call a module makes.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace standin {

struct ServiceCall {
  uint32_t slot;                // PanelServices slot number
  std::vector<uint32_t> args;   // argument words in order; addresses as numbers
  bool operator==(const ServiceCall&) const = default;
};

// The service's name, e.g. "ElementsInstall", or "slot N" for a slot that
// no module may call.
std::string ServiceName(uint32_t slot);

// "ElementsInstall(0x6ed02120, 7)"
std::string Describe(const ServiceCall& call);
std::string Describe(const std::vector<ServiceCall>& calls);  // one per line

// The calls with the width address of every MouseRectsInstall set to 0.
// Each install gets a fresh image record, so the calls of two installs
// differ in that word alone (the host checks the word itself).
std::vector<ServiceCall> WithoutWidthAddresses(std::vector<ServiceCall> calls);

inline void PrintTo(const ServiceCall& call, std::ostream* out) { *out << Describe(call); }

// Address of a module object as it appears in a call's arguments.
template <class T>
uint32_t Address(T* pointer) {
  return uint32_t(reinterpret_cast<uintptr_t>(pointer));
}

}  // namespace standin
