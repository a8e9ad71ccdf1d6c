// A needle's calibration table as the host reads it from a loaded module:
// the pivot and every entry's point (pixel centres) and value, read at the
// record offsets the host uses.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/gauge_fixture.h"

namespace gauge_test {

struct TablePoint {
  double x, y;
};

struct CalibrationTable {
  TablePoint pivot;                // centre of the pivot's pixel
  std::vector<TablePoint> points;  // centres of the entries' pixels
  std::vector<double> values;
};

// The first needle with a table among the host's elements; empty if none.
inline CalibrationTable ReadCalibrationTable(const standin::Host& host) {
  CalibrationTable t;
  for (ElementHeader* e : host.Elements()) {
    if (Word(e, layout::kElementKind) != layout::kKindNeedle ||
        Word(e, layout::kNeedleCalibrationCount) == 0)
      continue;
    t.pivot = {int32_t(Word(e, layout::kElementPositionX)) + 0.5,
               int32_t(Word(e, layout::kElementPositionY)) + 0.5};
    const auto* entry = Pointer<const uint8_t>(e, layout::kNeedleCalibration);
    for (uint32_t i = 0; i < Word(e, layout::kNeedleCalibrationCount); ++i) {
      const uint8_t* p = entry + i * layout::kCalibrationPointSize;
      t.points.push_back({int32_t(Word(p, layout::kCalibrationX)) + 0.5,
                          int32_t(Word(p, layout::kCalibrationY)) + 0.5});
      t.values.push_back(Double(p, layout::kCalibrationValue));
    }
    break;
  }
  return t;
}

// The needle's direction for `value` (degrees clockwise from +x) as the
// host's conventions describe it: through each entry's point, turning
// clockwise from one entry to the next in proportion to the value, held at
// the ends.
inline double ModelDirection(const CalibrationTable& t, double value) {
  auto degrees = [&](const TablePoint& p) {
    return std::atan2(p.y - t.pivot.y, p.x - t.pivot.x) * 180 / 3.14159265358979323846;
  };
  double angle = degrees(t.points[0]);
  if (value <= t.values[0]) return angle;
  for (size_t i = 1; i < t.points.size(); ++i) {
    const double turn = std::fmod(degrees(t.points[i]) - degrees(t.points[i - 1]) + 720, 360);
    if (value <= t.values[i])
      return angle + turn * (value - t.values[i - 1]) / (t.values[i] - t.values[i - 1]);
    angle += turn;
  }
  return angle;
}

}  // namespace gauge_test
