#include "preview/numbers.h"

#include "standin_host/strict_number.h"

namespace preview {

bool ParseNumber(const std::string& text, double* number, bool decimal_comma) {
  return standin::ParseDecimal(text, number, decimal_comma);
}

bool ParseWhole(const std::string& text, int64_t min, int64_t max, int64_t* number) {
  return standin::ParseWhole(text, min, max, number);
}

bool ParseEvent(const std::string& text, uint32_t* event) {
  return standin::ParseEvent(text, event);
}

std::string Quoted(const std::string& text) {
  constexpr size_t kShown = 60;
  if (text.size() <= kShown) return "'" + text + "'";
  size_t cut = kShown;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // UTF-8
  return "'" + text.substr(0, cut) + "...' (" + std::to_string(text.size()) + " characters)";
}

}  // namespace preview
