// The services' contract as the host checks it: every pointer a service
// call hands over must be the calling module's own record of the right
// kind (its root element, gauge header, an installed mouse list, the width
// in its current image record, a host variable). The contract knows the
// module's writable sections, its elements' own variables and what the
// module has handed over so far.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "frame/elements.h"

namespace standin {

// "0x6ed02120"
std::string HexWord(uint32_t value);

class ServiceContract {
 public:
  // A module just loaded: its writable sections and its elements' own
  // variables.
  void Start(HMODULE module, const std::vector<ElementHeader*>& elements);
  void Reset();

  // The records a call may name at this moment.
  struct Now {
    uint32_t root = 0;   // the gauge's root element
    uint32_t gauge = 0;  // its header
    uint32_t width = 0;  // the width in the image record the root names; 0: none
  };
  // Empty when the call keeps the contract, else what it broke ("0x... is
  // not the gauge's root element (0x...)").
  std::string Breach(uint32_t slot, const std::vector<uint32_t>& args, const Now& now) const;

  // What the module handed over, as it hands it over.
  void VariableInitialized(uint32_t address);
  void MouseListInstalled(uint32_t address);
  // The stand-alone variables given to VariableInitialize, in order.
  const std::vector<uint32_t>& initialized_variables() const { return initialized_variables_; }

 private:
  bool IsHostVariable(uint32_t address) const;

  std::vector<std::pair<uint32_t, uint32_t>> writable_;  // [begin, end) of writable sections
  std::vector<uint32_t> initialized_variables_;          // stand-alone variables, in order
  std::vector<uint32_t> known_mouse_lists_;              // lists handed to MouseRectsInstall
  std::vector<uint32_t> element_variables_;              // the elements' own variables
};

}  // namespace standin
