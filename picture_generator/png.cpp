#include "png.h"

#include <stdexcept>
#include <vector>

#include "output_file.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

void WritePngFile(const Picture& p, const std::string& path) {
  std::vector<uint8_t> rgba;
  rgba.reserve(p.pixels.size() * 4);
  for (uint8_t i : p.pixels) {
    const Rgb c = p.palette[i];
    rgba.insert(rgba.end(), {c.r, c.g, c.b, uint8_t(c.r || c.g || c.b ? 255 : 0)});
  }
  std::vector<uint8_t> file;
  auto append = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    auto* bytes = static_cast<uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
  };
  if (!stbi_write_png_to_func(append, &file, p.width, p.height, 4, rgba.data(), p.width * 4))
    throw std::runtime_error("cannot encode " + path);
  WriteFileWhole(path, file);
}
