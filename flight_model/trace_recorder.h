// A flight written down as the preview's trace CSV, for `--trace` to play
// back:
//
//   time,climb,altitude,units,airspeed
//   0,-0.6940104166666666,1000,metres,48.6
//   0.05555555555555555,-0.6940104166666666,999.9614438657407,metres,48.6
//
// climb in m/s, altitude in metres (with the unit system set to metres on
// every row), airspeed in knots. Every number is written in the fewest
// digits that read back as the same double, so the preview's reading gives
// back each host variable exactly; recorded at every update at
// time = update / rate, the trace played back at that rate hands the
// gauges the very values they had in flight. The text goes to the caller,
// who writes the file.
#pragma once

#include <cstddef>
#include <string>

#include "flight_model/glider.h"

namespace flight {

// As many rows as the preview reads from one trace.
inline constexpr size_t kMaxRecordedRows = 1000000;

class TraceRecorder {
 public:
  TraceRecorder();

  // Adds the row for `time` seconds; false (and nothing added) once the
  // trace holds kMaxRecordedRows rows, when `time` is before the row above,
  // or when a number is not finite (the preview would refuse the row).
  bool Add(double time, const HostValues& values);

  const std::string& text() const { return text_; }
  size_t rows() const { return rows_; }

 private:
  std::string text_;
  size_t rows_ = 0;
  double last_time_ = 0;
};

}  // namespace flight
