#include "compositor/png.h"

#include <windows.h>

#include <assert.h>
#include <math.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "standin_host/native_path.h"

// Two private copies of stb_image_write's PNG encoder, each with its
// settings fixed when the program starts and never changed: nothing is
// set per call, so encoding keeps no process-wide state.
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
namespace draw::small_png {
#include <stb_image_write.h>
}  // namespace draw::small_png
#undef INCLUDE_STB_IMAGE_WRITE_H
namespace draw::fast_png {
#include <stb_image_write.h>
// Fast: low compression, each row filtered against the pixel to its left.
const bool kSettings = (stbi_write_png_compression_level = 1, stbi_write_force_png_filter = 1, true);
}  // namespace draw::fast_png

namespace draw {

std::vector<uint8_t> EncodePng(const Canvas& canvas, PngCompression compression) {
  // The canvas's premultiplied colours are the plain ones where it is
  // opaque, as a frame over the panel is; elsewhere they are divided out.
  const uint8_t* pixels = canvas.data();
  std::vector<uint8_t> straight;
  if (!canvas.Opaque()) {
    straight.resize(size_t(canvas.stride()) * canvas.height());
    for (int y = 0; y < canvas.height(); ++y)
      canvas.StraightRow(y, &straight[size_t(y) * canvas.stride()]);
    pixels = straight.data();
  }
  int size = 0;
  unsigned char* png =
      compression == PngCompression::kFast
          ? fast_png::stbi_write_png_to_mem(pixels, canvas.stride(), canvas.width(),
                                            canvas.height(), 4, &size)
          : small_png::stbi_write_png_to_mem(pixels, canvas.stride(), canvas.width(),
                                             canvas.height(), 4, &size);
  std::vector<uint8_t> bytes;
  if (png) bytes.assign(png, png + size);
  free(png);
  return bytes;
}

bool WriteFileBytes(const std::wstring& path, const std::vector<uint8_t>& bytes,
                    std::string* why) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *why = "cannot be written (Windows error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  DWORD written = 0;
  const bool ok = bytes.empty() ||
                  (WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) &&
                   written == bytes.size());
  const DWORD code = GetLastError();
  if (!CloseHandle(file) || !ok) {
    *why = "writing failed (Windows error " + std::to_string(code) + ")";
    return false;
  }
  return true;
}

bool WritePng(const Canvas& canvas, const std::string& path, std::string* error,
              PngCompression compression) {
  const std::vector<uint8_t> bytes = EncodePng(canvas, compression);
  if (bytes.empty()) {
    *error = path + ": writing failed (out of memory encoding the picture)";
    return false;
  }
  std::string why;
  if (WriteFileBytes(standin::NativeWidePath(path), bytes, &why)) return true;
  *error = path + ": " + why;
  return false;
}

}  // namespace draw
