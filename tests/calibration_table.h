// A needle's calibration table as the host reads it from a loaded module:
// the pivot and every entry's point (pixel centres) and value, read at the
// record offsets the host uses.
#pragma once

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

}  // namespace gauge_test
