// Numbers from command lines, read strictly: the whole text, in decimal,
// finite and within the range asked for. No leading space, no trailing
// text, no octal, no hexadecimal, no "inf" or "nan".
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace standin {

// A whole number from min to max: an optional '-', then digits only.
inline bool ParseWhole(const std::string& text, int64_t min, int64_t max, int64_t* value) {
  size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
  if (i == text.size() || text.size() - i > 12) return false;
  int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    magnitude = magnitude * 10 + (text[i] - '0');
  }
  const int64_t number = text[0] == '-' ? -magnitude : magnitude;
  if (number < min || number > max) return false;
  *value = number;
  return true;
}

// A finite decimal number: [-+]digits[.digits][e[-+]digits], at least one
// digit before the exponent.
inline bool ParseDecimal(const std::string& text, double* value) {
  size_t i = 0, digits = 0;
  auto skip_digits = [&] {
    size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - start;
  };
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  digits += skip_digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    digits += skip_digits();
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    if (skip_digits() == 0) return false;
  }
  if (i != text.size()) return false;
  // Too large for a double overflows to infinity; too small rounds to a
  // subnormal or zero, which the modules must take.
  const double number = std::strtod(text.c_str(), nullptr);
  if (!std::isfinite(number)) return false;
  *value = number;
  return true;
}

}  // namespace standin
