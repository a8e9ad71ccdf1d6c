// Where the airspeed indicator's printed face puts each speed: the one table
// of numbers behind both the needle's calibration records and the face that
// the picture generator draws. Plain data, for the module and the build
// machine's tools alike.
#pragma once

#include "frame/host_words.h"

namespace airspeed_calibration {

// The needle's pivot on the 315 x 315 background.
constexpr int kPivotX = 157;
constexpr int kPivotY = 157;

// Knots per km/h, as the printed km/h marks were placed.
constexpr double kKnotsPerKmh = host_words::kKnotsPerKmh;

struct Entry {
  int x;         // background pixel of the printed mark
  int y;
  double value;  // airspeed in knots
};

// The km/h marks, clockwise from the bottom; 0 and 160 km/h share the bottom
// of the dial.
constexpr Entry kEntries[] = {
    {.x = 157, .y = 285, .value = 0.0},   // 0 km/h
    {.x = 104, .y = 275, .value = 16.2},  // 30
    {.x = 42, .y = 216, .value = 27.0},   // 50
    {.x = 28, .y = 148, .value = 32.4},   // 60
    {.x = 84, .y = 59, .value = 43.2},    // 80
    {.x = 185, .y = 38, .value = 54.0},   // 100
    {.x = 264, .y = 98, .value = 64.8},   // 120
    {.x = 256, .y = 224, .value = 76.6},  // about 142
    {.x = 157, .y = 285, .value = 86.4},  // 160
};
constexpr int kCount = sizeof(kEntries) / sizeof(kEntries[0]);

}  // namespace airspeed_calibration
