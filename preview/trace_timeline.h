// A flight trace in time: the host variables at any moment between its
// rows, and which callback round each frame shows.
//
//   preview::TraceTimeline timeline(rows);     // times never going back
//   scene.Set(timeline.At(t0 + n / rate));     // before round n
//
// Between two rows every variable goes linearly from one row's value to the
// next; the unit system, which has no values between, holds until the next
// row. Two rows at the same time make a step: from that time on the later
// row holds. Before the first row the first holds, after the last the last.
#pragma once

#include <cstdint>
#include <vector>

#include "preview/variables.h"

namespace preview {

struct TimedValues {
  double time = 0;
  std::vector<TokenValue> values;  // the same tokens, in the same order, in every row
};

class TraceTimeline {
 public:
  explicit TraceTimeline(std::vector<TimedValues> rows) : rows_(std::move(rows)) {}

  std::vector<TokenValue> At(double time) const;

 private:
  std::vector<TimedValues> rows_;
};

// The callback round, from 0 at `start`, that a frame at `time` shows when
// rounds run `rate` times a second: the last one at or before that time.
int64_t RoundAt(double start, double time, double rate);

}  // namespace preview
