#include "bitmap.h"

#include "output_file.h"

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

void WriteBitmapFile(const Picture& p, const std::string& path) {
  const uint32_t stride = (uint32_t(p.width) + 3u) & ~3u;
  const uint32_t image_size = stride * uint32_t(p.height);
  const uint32_t bits_offset = 14 + 40 + 1024;
  std::vector<uint8_t> out;
  out.reserve(bits_offset + image_size);
  // File header: the resource compiler drops these 14 bytes.
  out.push_back('B');
  out.push_back('M');
  Put32(out, bits_offset + image_size);
  Put32(out, 0);
  Put32(out, bits_offset);
  // BITMAPINFOHEADER.
  Put32(out, 40);
  Put32(out, uint32_t(p.width));
  Put32(out, uint32_t(p.height));  // positive: bottom row first
  Put16(out, 1);                   // planes
  Put16(out, 8);                   // bits per pixel
  Put32(out, 0);                   // no compression
  Put32(out, image_size);
  Put32(out, uint32_t(p.resolution_x));
  Put32(out, uint32_t(p.resolution_y));
  Put32(out, p.colours_used);
  Put32(out, p.colours_used);  // colours important
  for (const Rgb& c : p.palette) {
    out.push_back(c.b);
    out.push_back(c.g);
    out.push_back(c.r);
    out.push_back(0);
  }
  for (int y = p.height - 1; y >= 0; --y) {
    const uint8_t* row = &p.pixels[size_t(y) * p.width];
    out.insert(out.end(), row, row + p.width);
    out.insert(out.end(), stride - uint32_t(p.width), 0);
  }
  WriteFileWhole(path, out);
}
