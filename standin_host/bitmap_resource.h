// A module's bitmap resource, read through the Windows resource API the way
// the simulator loads a gauge's pictures.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

namespace standin {

struct BitmapResource {
  const BITMAPINFOHEADER* header;  // followed by the palette and the rows
  const RGBQUAD* palette;          // palette_size entries; every pixel names one
  uint32_t palette_size;           // 1 to 256
  const uint8_t* rows;             // bottom row first, stride bytes each
  uint32_t size;                   // bytes in the resource
  int32_t width;
  int32_t height;
  uint32_t stride;

  uint8_t Index(int x, int y) const { return rows[size_t(height - 1 - y) * stride + x]; }
};

// The 8-bit bitmap `id` in language 1033, or nothing when the module has no
// such resource, its header does not fit its size, or a pixel names an
// entry past the end of its palette (which may be shorter than 256).
std::optional<BitmapResource> FindBitmap(HMODULE module, uint32_t id);

}  // namespace standin
