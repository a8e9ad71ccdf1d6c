#include "preview/trace_timeline.h"

#include <algorithm>
#include <cmath>

namespace preview {

std::vector<TokenValue> TraceTimeline::At(double time) const {
  if (rows_.empty()) return {};
  // The last row at or before `time`, and the one after it.
  const auto after = std::upper_bound(rows_.begin(), rows_.end(), time,
                                      [](double t, const TimedValues& row) { return t < row.time; });
  const size_t at = after == rows_.begin() ? 0 : size_t(after - rows_.begin()) - 1;
  const TimedValues& from = rows_[at];
  if (at + 1 == rows_.size() || time <= from.time) return from.values;
  const TimedValues& to = rows_[at + 1];
  const double part = (time - from.time) / (to.time - from.time);
  std::vector<TokenValue> values = from.values;
  for (size_t i = 0; i < values.size() && i < to.values.size(); ++i) {
    if (values[i].first == kUnitSystemToken) continue;
    values[i].second += (to.values[i].second - values[i].second) * part;
  }
  return values;
}

int64_t RoundAt(double start, double time, double rate) {
  // A frame that falls on a round's time shows that round, whatever the
  // last bit of the division says.
  constexpr double kSlack = 1e-9;
  return int64_t(std::floor((time - start) * rate + kSlack));
}

}  // namespace preview
