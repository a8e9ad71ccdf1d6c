// An 8-bit palettised picture, the form of every bitmap the gauges carry
// and of every face.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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

  Picture() = default;
  Picture(int w, int h) : width(w), height(h), pixels(size_t(w) * h, 0) {}
  uint8_t& at(int x, int y) { return pixels[size_t(y) * width + x]; }
  uint8_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};
