// Reading the faces and the panel bitmap as Windows reads them: the file's
// own headers checked against the 8-bit bottom-up BMP form, and the pixels
// through GDI, loaded from the file (LoadImageW, LR_LOADFROMFILE) or from a
// bitmap resource of this test program.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "standin_host/native_path.h"
#include "tests/module_resources.h"

namespace picture_file {

using module_resources::Rgb;

// Pixels as GDI delivers them, top row first.
struct Picture {
  std::string error;  // empty when loaded
  int width = 0, height = 0;
  int bits_per_pixel = 0;  // of the loaded DIB section
  std::vector<Rgb> pixels;
  Rgb At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

inline Picture FromHandle(HBITMAP bitmap, const std::string& what) {
  Picture p;
  if (!bitmap) {
    p.error = "LoadImageW cannot load " + what + ", error " + std::to_string(GetLastError());
    return p;
  }
  DIBSECTION section{};
  if (GetObjectW(bitmap, sizeof section, &section) != sizeof section) {
    p.error = what + " did not load as a DIB section";
  } else {
    p.width = section.dsBm.bmWidth;
    p.height = section.dsBm.bmHeight;
    p.bits_per_pixel = section.dsBm.bmBitsPixel;
    BITMAPINFO info{};
    info.bmiHeader = {.biSize = sizeof(BITMAPINFOHEADER),
                      .biWidth = p.width,
                      .biHeight = -p.height,
                      .biPlanes = 1,
                      .biBitCount = 32,
                      .biCompression = BI_RGB};
    std::vector<uint32_t> bgrx(size_t(p.width) * size_t(p.height));
    HDC dc = GetDC(nullptr);
    const int rows = GetDIBits(dc, bitmap, 0, UINT(p.height), bgrx.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    if (rows != p.height) p.error = "GetDIBits read " + std::to_string(rows) + " rows of " + what;
    for (uint32_t c : bgrx)
      p.pixels.push_back({int(c >> 16 & 255), int(c >> 8 & 255), int(c & 255)});
  }
  DeleteObject(bitmap);
  return p;
}

inline Picture LoadFile(const std::string& path) {
  const std::wstring native = standin::NativeWidePath(path);
  return FromHandle(static_cast<HBITMAP>(LoadImageW(nullptr, native.c_str(), IMAGE_BITMAP, 0, 0,
                                                    LR_LOADFROMFILE | LR_CREATEDIBSECTION)),
                    path);
}

inline Picture LoadResource(int id) {
  return FromHandle(static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id),
                                                    IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)),
                    "bitmap resource " + std::to_string(id));
}

// What is wrong with the file's form as an uncompressed 8-bit, bottom-up
// BMP of the given size with a 256-entry palette; empty if nothing. Sizes
// and offsets must agree with the file's length.
inline std::string FormProblems(const std::string& path, int width, int height) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> f{std::istreambuf_iterator<char>(in), {}};
  if (f.size() < 54) return path + " is " + std::to_string(f.size()) + " bytes";
  auto u16 = [&](size_t at) { return uint32_t(f[at] | f[at + 1] << 8); };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  const uint32_t stride = (uint32_t(width) + 3) & ~3u;
  const uint32_t colours = u32(46) ? u32(46) : 256;
  std::ostringstream out;
  auto expect = [&](const char* field, uint32_t got, uint32_t want) {
    if (got != want) out << " " << field << " " << int32_t(got) << " (want " << want << ")";
  };
  expect("signature", u16(0), 'B' | 'M' << 8);
  expect("file size", u32(2), uint32_t(f.size()));
  expect("bits offset", u32(10), 14 + 40 + 1024);
  expect("header size", u32(14), 40);
  expect("width", u32(18), uint32_t(width));
  expect("height (positive: bottom row first)", u32(22), uint32_t(height));
  expect("planes", u16(26), 1);
  expect("bits per pixel", u16(28), 8);
  expect("compression", u32(30), BI_RGB);
  expect("colours", colours, 256);
  expect("length", uint32_t(f.size()), 14 + 40 + 1024 + stride * uint32_t(height));
  return out.str().empty() ? "" : path + ":" + out.str();
}

}  // namespace picture_file
