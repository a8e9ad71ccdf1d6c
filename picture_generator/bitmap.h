// An 8-bit palettised picture and its bitmap-resource file form.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
  uint8_t r, g, b;
};

struct Picture {
  int width = 0;
  int height = 0;
  std::array<Rgb, 256> palette{};
  std::vector<uint8_t> pixels;  // palette indices, top row first
  int32_t resolution_x = 0;     // pixels per metre
  int32_t resolution_y = 0;
  uint32_t colours_used = 256;  // 0 means all 256

  Picture(int w, int h) : width(w), height(h), pixels(size_t(w) * h, 0) {}
  uint8_t& at(int x, int y) { return pixels[size_t(y) * width + x]; }
};

// Writes the picture as a .bmp file: 14-byte file header, BITMAPINFOHEADER,
// 256 palette entries (blue, green, red, 0), rows bottom first, each padded
// to a multiple of 4 bytes, through a temporary file. Throws on an I/O error.
void WriteBitmapFile(const Picture& picture, const std::string& path);
