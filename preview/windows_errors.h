// Windows error numbers a user of the preview can meet, in words: what a
// message says instead of "(error 1921)".
#pragma once

#include <cstdint>
#include <string>

namespace preview {

// "a link that leads back to itself", "the disk is full", ...; for a number
// not listed, "Windows error N".
std::string WindowsErrorWords(uint32_t code);

}  // namespace preview
