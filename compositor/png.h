// Writes a picture as an 8-bit RGBA PNG through stb_image_write.
#pragma once

#include <string>

#include "compositor/canvas.h"

namespace draw {

// kSmall for pictures that are kept; kFast for the many frames of a trace,
// encoded several times as fast for files somewhat larger.
enum class PngCompression { kSmall, kFast };

// False with a message naming the file when it cannot be written.
bool WritePng(const Canvas& canvas, const std::string& path, std::string* error,
              PngCompression compression = PngCompression::kSmall);

}  // namespace draw
