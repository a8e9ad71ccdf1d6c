#include "preview/numbers.h"

#include <cmath>
#include <cstdlib>

namespace preview {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Length of the run of digits at text[i...].
size_t Digits(const std::string& text, size_t i) {
  size_t n = 0;
  while (i + n < text.size() && IsDigit(text[i + n])) ++n;
  return n;
}

}  // namespace

bool ParseNumber(const std::string& text, double* number, bool decimal_comma) {
  std::string s = Trimmed(text);
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  const size_t whole = Digits(s, i);
  i += whole;
  size_t fraction = 0;
  if (i < s.size() && (s[i] == '.' || (decimal_comma && s[i] == ','))) {
    s[i] = '.';
    fraction = Digits(s, i + 1);
    i += 1 + fraction;
  }
  if (whole + fraction == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const size_t exponent = Digits(s, i);
    if (exponent == 0) return false;
    i += exponent;
  }
  if (i != s.size()) return false;
  // The text is plain decimal now, so strtod reads all of it; only the
  // result's size is left to check.
  const double value = std::strtod(s.c_str(), nullptr);
  if (!std::isfinite(value)) return false;
  *number = value;
  return true;
}

bool ParseWhole(const std::string& text, int64_t min, int64_t max, int64_t* number) {
  const std::string s = Trimmed(text);
  size_t i = s.size() > 0 && s[0] == '-' ? 1 : 0;
  const size_t digits = Digits(s, i);
  if (digits == 0 || i + digits != s.size() || digits > 18) return false;
  if (digits > 1 && s[i] == '0') return false;
  int64_t value = 0;
  for (; i < s.size(); ++i) value = value * 10 + (s[i] - '0');
  if (s[0] == '-') value = -value;
  if (value < min || value > max) return false;
  *number = value;
  return true;
}

bool ParseEvent(const std::string& text, uint32_t* event) {
  const std::string s = Trimmed(text);
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    if (s.size() > 10) return false;
    uint32_t value = 0;
    for (size_t i = 2; i < s.size(); ++i) {
      const char c = s[i];
      const int digit = IsDigit(c)               ? c - '0'
                        : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                        : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                 : -1;
      if (digit < 0) return false;
      value = value * 16 + uint32_t(digit);
    }
    *event = value;
    return true;
  }
  int64_t value = 0;
  if (!ParseWhole(s, 0, UINT32_MAX, &value)) return false;
  *event = uint32_t(value);
  return true;
}

std::string Quoted(const std::string& text) {
  constexpr size_t kShown = 60;
  if (text.size() <= kShown) return "'" + text + "'";
  size_t cut = kShown;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // UTF-8
  return "'" + text.substr(0, cut) + "...' (" + std::to_string(text.size()) + " characters)";
}

}  // namespace preview
