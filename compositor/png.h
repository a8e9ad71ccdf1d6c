// A picture as an 8-bit RGBA PNG, encoded in memory by stb_image_write,
// and the file written by its wide path (no current folder, no narrow
// name, no settings shared between calls).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "compositor/canvas.h"

namespace draw {

// kSmall for pictures that are kept; kFast for the many frames of a trace,
// encoded several times as fast for files somewhat larger.
enum class PngCompression { kSmall, kFast };

// The PNG file's bytes; empty when memory runs out.
std::vector<uint8_t> EncodePng(const Canvas& canvas, PngCompression compression);

// Writes `bytes` to the file at the Windows path `path`, replacing what is
// there; false with why ("cannot be written (Windows error 5)").
bool WriteFileBytes(const std::wstring& path, const std::vector<uint8_t>& bytes,
                    std::string* why);

// EncodePng, then WriteFileBytes to `path` (UTF-8, or a Unix path under
// Wine); false with a message naming the file.
bool WritePng(const Canvas& canvas, const std::string& path, std::string* error,
              PngCompression compression = PngCompression::kSmall);

}  // namespace draw
