// Where the variometer's printed face puts each climb rate: the one table
// of numbers behind both the needle's calibration records and the face that
// the picture generator draws. Plain data, for the module and the build
// machine's tools alike.
#pragma once

namespace vario_calibration {

// The needle's pivot on the 315 x 315 background.
constexpr int kPivotX = 157;
constexpr int kPivotY = 157;

struct Entry {
  int x;         // background pixel of the printed mark
  int y;
  double value;  // climb rate in 1/256 m/s
};

// 0 at 9 o'clock, climb clockwise to +10 m/s at the upper right, sink to
// -10 m/s at the lower right.
constexpr Entry kEntries[] = {
    {.x = 244, .y = 237, .value = -2560.0},  // -10 m/s
    {.x = 185, .y = 270, .value = -1280.0},  // -5 m/s
    {.x = 118, .y = 262, .value = -256.0},   // -1 m/s
    {.x = 42, .y = 157, .value = 0.0},       // 0
    {.x = 113, .y = 40, .value = 256.0},     // +1 m/s
    {.x = 185, .y = 34, .value = 1280.0},    // +5 m/s
    {.x = 248, .y = 69, .value = 2560.0},    // +10 m/s
};
constexpr int kCount = sizeof(kEntries) / sizeof(kEntries[0]);

}  // namespace vario_calibration
