// The barometric setting as our host keeps it in token 75: hectopascals
// counted from 955, the label that the altimeter's window frames when its
// scale disk is not turned. One unit is one hPa, so a key event's step of
// 1 hPa is a step of 1 in the token, and the disk, turned by 3.022 degrees
// per unit against its scale's 3.0 degrees per hPa, shows the setting in its
// window to within 0.0073 hPa per hPa above 955 (0.84 hPa at 1070).
#pragma once

namespace standin {

inline constexpr double kBarometricScaleZero = 955.0;  // hPa at token value 0

constexpr double BarometricTokenFromHectopascals(double hpa) { return hpa - kBarometricScaleZero; }
constexpr double HectopascalsFromBarometricToken(double value) {
  return value + kBarometricScaleZero;
}

}  // namespace standin
