#include "compositor/png.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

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

bool WritePng(const Canvas& canvas, const std::string& path, std::string* error,
              PngCompression compression) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    *error = path + ": cannot be written (" + std::strerror(errno) + ")";
    return false;
  }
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
  const bool fast = compression == PngCompression::kFast;
  stbi_write_png_compression_level = fast ? 1 : 8;
  stbi_write_force_png_filter = fast ? 1 : -1;  // each row against the pixel to its left
  const int ok = stbi_write_png_to_func(WriteBytes, file, canvas.width(), canvas.height(), 4,
                                        pixels, canvas.stride());
  const bool written = std::ferror(file) == 0;
  if (std::fclose(file) != 0 || !ok || !written) {
    *error = path + ": writing failed";
    return false;
  }
  return true;
}

}  // namespace draw
