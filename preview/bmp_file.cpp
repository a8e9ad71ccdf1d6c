#include "preview/bmp_file.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "preview/file_checks.h"

namespace preview {

namespace {

constexpr int kLargestSide = 16384;

template <class T>
T At(const std::vector<uint8_t>& bytes, size_t offset) {
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

}  // namespace

bool ReadBmp(const std::string& path, draw::Canvas* picture, std::string* error) {
  constexpr size_t kMaxBitmapFile = 256u << 20;
  const std::optional<std::string> text = ReadInputFile(path, kMaxBitmapFile, error);
  if (!text) return false;
  const std::vector<uint8_t> bytes(text->begin(), text->end());
  auto refuse = [&](const std::string& why) {
    *error = path + ": " + why;
    return false;
  };
  if (bytes.size() < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) ||
      At<uint16_t>(bytes, 0) != 0x4D42)
    return refuse("not a BMP file");
  const auto head = At<BITMAPFILEHEADER>(bytes, 0);
  const auto info = At<BITMAPINFOHEADER>(bytes, sizeof(BITMAPFILEHEADER));
  if (info.biSize < sizeof(BITMAPINFOHEADER)) return refuse("not a BMP file (old header)");
  if ((info.biBitCount != 8 && info.biBitCount != 24) || info.biCompression != BI_RGB)
    return refuse("a BMP of " + std::to_string(info.biBitCount) +
                  " bits a pixel or compressed; only uncompressed 8-bit and 24-bit are read");
  const int width = info.biWidth;
  const bool top_down = info.biHeight < 0;
  const int height = top_down ? -info.biHeight : info.biHeight;
  if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide)
    return refuse("a BMP of " + std::to_string(width) + " x " + std::to_string(info.biHeight) +
                  " pixels");
  const size_t palette_offset = sizeof(BITMAPFILEHEADER) + info.biSize;
  const size_t colours = info.biBitCount == 8 ? (info.biClrUsed ? info.biClrUsed : 256) : 0;
  const size_t stride = (size_t(width) * info.biBitCount / 8 + 3) & ~size_t(3);
  if (colours > 256 || palette_offset + colours * 4 > bytes.size() ||
      head.bfOffBits + stride * height > bytes.size())
    return refuse("a BMP cut short");
  *picture = draw::Canvas(width, height);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = bytes.data() + head.bfOffBits + stride * (top_down ? y : height - 1 - y);
    for (int x = 0; x < width; ++x) {
      uint8_t b, g, r;
      if (info.biBitCount == 24) {
        b = row[3 * x], g = row[3 * x + 1], r = row[3 * x + 2];
      } else {
        const size_t index = row[x];
        if (index >= colours) return refuse("a BMP pixel beyond its palette");
        const uint8_t* entry = bytes.data() + palette_offset + 4 * index;
        b = entry[0], g = entry[1], r = entry[2];
      }
      picture->Blend(x, y, draw::Colour::Rgb(r, g, b));  // opaque over nothing: the colour
    }
  }
  return true;
}

}  // namespace preview
