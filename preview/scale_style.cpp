#include "preview/scale_style.h"

#include <windows.h>

#include <set>
#include <vector>

#include "frame/layout.h"

namespace preview {

namespace {

constexpr uint32_t kAirspeedToken = 61;   // knots
constexpr uint32_t kClimbRateToken = 65;  // 1/256 m/s
constexpr double kKnotsPerKmh = 0.54;

// The module's writable sections, copied out and put back.
class WritableData {
 public:
  explicit WritableData(HMODULE module) {
    auto* base = reinterpret_cast<uint8_t*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    for (unsigned i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
      if (!(section->Characteristics & IMAGE_SCN_MEM_WRITE)) continue;
      uint8_t* start = base + section->VirtualAddress;
      const size_t size = section->Misc.VirtualSize ? section->Misc.VirtualSize
                                                    : section->SizeOfRawData;
      saved_.push_back({start, std::vector<uint8_t>(start, start + size)});
    }
  }
  void Restore() const {
    for (const auto& [start, bytes] : saved_) std::copy(bytes.begin(), bytes.end(), start);
  }

 private:
  std::vector<std::pair<uint8_t*, std::vector<uint8_t>>> saved_;
};

}  // namespace

draw::ScaleStyle ScaleStyleOf(standin::Host& host, const NeedleElement* needle) {
  const draw::ScaleStyle kmh{.divisor = kKnotsPerKmh, .round_to = 10.0, .minor_step = 10.0,
                             .unit = "km/h"};
  const draw::ScaleStyle ms{.divisor = 256.0, .minor_step = 0.5, .unit = "m/s"};
  if (!needle) return {};
  std::set<uint32_t> tokens = {needle->source.token};
  {
    const WritableData saved(host.module());
    const size_t before = host.calls().size();
    host.CallValue(needle->source_callback, const_cast<HostVariable*>(&needle->source));
    for (size_t i = before; i < host.calls().size(); ++i) {
      const standin::ServiceCall& call = host.calls()[i];
      if (call.slot == layout::kSlotVariableRefresh && !call.args.empty())
        tokens.insert(reinterpret_cast<const HostVariable*>(uintptr_t(call.args[0]))->token);
    }
    saved.Restore();
  }
  if (needle->source.token == kAirspeedToken) return kmh;
  if (tokens.count(kClimbRateToken)) return ms;
  if (tokens.count(kAirspeedToken)) return kmh;
  return {};
}

}  // namespace preview
