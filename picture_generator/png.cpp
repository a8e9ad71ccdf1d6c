#include "png.h"

#include <stdexcept>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

void WritePngFile(const Picture& p, const std::string& path) {
  std::vector<uint8_t> rgba;
  rgba.reserve(p.pixels.size() * 4);
  for (uint8_t i : p.pixels) {
    const Rgb c = p.palette[i];
    rgba.insert(rgba.end(), {c.r, c.g, c.b, uint8_t(c.r || c.g || c.b ? 255 : 0)});
  }
  if (!stbi_write_png(path.c_str(), p.width, p.height, 4, rgba.data(), p.width * 4))
    throw std::runtime_error("cannot write " + path);
}
