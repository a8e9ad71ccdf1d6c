// The host's log of the service calls a module makes: every call in order
// until Clear(), up to limit() calls (kDefaultLimit unless set); later ones
// are only counted in dropped(). A limit of 0 switches recording off, for
// a host whose log nobody reads. Calls of slots no module may use are also
// listed by slot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "standin_host/service_log.h"

namespace standin {

class CallLog {
 public:
  static constexpr size_t kDefaultLimit = size_t(1) << 20;

  void Record(uint32_t slot, const std::vector<uint32_t>& args) {
    if (calls_.size() < limit_)
      calls_.push_back({slot, args});
    else
      ++dropped_;
  }
  void RecordUnexpected(uint32_t slot) {
    unexpected_slots_.push_back(slot);
    Record(slot, {});
  }

  const std::vector<ServiceCall>& calls() const { return calls_; }
  void Clear() {
    calls_.clear();
    dropped_ = 0;
  }
  void SetLimit(size_t limit) { limit_ = limit; }
  size_t limit() const { return limit_; }
  uint64_t dropped() const { return dropped_; }
  const std::vector<uint32_t>& unexpected_slots() const { return unexpected_slots_; }

 private:
  std::vector<ServiceCall> calls_;
  std::vector<uint32_t> unexpected_slots_;
  size_t limit_ = kDefaultLimit;
  uint64_t dropped_ = 0;
};

}  // namespace standin
