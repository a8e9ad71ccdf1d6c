// A flight trace: a CSV file with a header row naming "time" first and any
// of the preview's variable names after it, then one row per moment.
//
//   time,climb,altitude
//   0,0,1000
//   0.5,1.5,1000.4
//
// Times are seconds, never going back. Each row's values are already the host's numbers for
// the named variables (see variables.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "preview/variables.h"

namespace preview {

struct TraceRow {
  double time = 0;
  std::vector<TokenValue> set;  // one per column after "time", in column order
  std::string caption;          // "t 0.5 s  climb 1.5  altitude 1000.4"
};

// The rows of the file, or a message naming the file, the line and what
// is wrong with it ("thermal.csv:4: expected 3 fields, got 2").
std::optional<std::string> ReadTrace(const std::string& path, std::vector<TraceRow>* rows);

// The variables at `time` seconds: each column interpolated linearly
// between the rows around it, except the unit system, which holds the
// earlier row's value; where two rows share a time, the later holds from
// that time on. Before the first row: the first row; after the
// last: the last.
std::vector<TokenValue> TraceAt(const std::vector<TraceRow>& rows, double time);

}  // namespace preview
