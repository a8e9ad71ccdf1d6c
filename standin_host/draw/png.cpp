#include "standin_host/draw/png.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace draw {

namespace {
void WriteBytes(void* context, void* data, int size) {
  auto* file = static_cast<std::FILE*>(context);
  std::fwrite(data, 1, size_t(size), file);
}
}  // namespace

bool WritePng(const Canvas& canvas, const std::string& path, std::string* error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    *error = path + ": cannot be written (" + std::strerror(errno) + ")";
    return false;
  }
  const std::vector<uint8_t> pixels = canvas.Rgba8();
  const int ok = stbi_write_png_to_func(WriteBytes, file, canvas.width(), canvas.height(), 4,
                                        pixels.data(), canvas.width() * 4);
  const bool written = std::ferror(file) == 0;
  if (std::fclose(file) != 0 || !ok || !written) {
    *error = path + ": writing failed";
    return false;
  }
  return true;
}

}  // namespace draw
