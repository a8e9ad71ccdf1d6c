// The barometric setting as our host keeps it in token 75: hectopascals
// counted from 955, the label that the altimeter's window frames when its
// scale disk is not turned. One unit is one hPa, so a key event's step of
// 1 hPa is a step of 1 in the token. The host turns the disk back
// (counter-clockwise) by the module's 3.022 degrees per unit, against the
// print's 3.0 degrees per hPa increasing clockwise, so the window shows the
// setting to under one printed unit from 955 to 1070: the disk gains 0.0073
// hPa per hPa above 955.
#pragma once

#include "frame/host_words.h"

namespace standin {

using host_words::kBarometricScaleZero;

constexpr double BarometricTokenFromHectopascals(double hpa) { return hpa - kBarometricScaleZero; }
constexpr double HectopascalsFromBarometricToken(double value) {
  return value + kBarometricScaleZero;
}

}  // namespace standin
