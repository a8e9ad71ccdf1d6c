#include "standin_host/bitmap_resource.h"

#include "frame/layout.h"

namespace standin {

std::optional<BitmapResource> FindBitmap(HMODULE module, uint32_t id) {
  HRSRC found = FindResourceExA(module, reinterpret_cast<LPCSTR>(RT_BITMAP),
                                MAKEINTRESOURCEA(id), layout::kResourceLanguage);
  if (!found) return std::nullopt;
  const DWORD size = SizeofResource(module, found);
  HGLOBAL loaded = LoadResource(module, found);
  const auto* bytes = static_cast<const uint8_t*>(loaded ? LockResource(loaded) : nullptr);
  if (!bytes || size < layout::kBitmapInfoHeaderSize) return std::nullopt;

  BitmapResource bitmap{};
  bitmap.header = reinterpret_cast<const BITMAPINFOHEADER*>(bytes);
  if (bitmap.header->biSize != layout::kBitmapInfoHeaderSize || bitmap.header->biBitCount != 8 ||
      bitmap.header->biCompression != BI_RGB || bitmap.header->biWidth <= 0 ||
      bitmap.header->biHeight <= 0 || bitmap.header->biWidth > 4096 ||
      bitmap.header->biHeight > 4096 || bitmap.header->biClrUsed > layout::kPaletteEntries)
    return std::nullopt;
  // An 8-bit bitmap's palette has biClrUsed entries, or 256 when that is 0;
  // the rows follow it.
  bitmap.palette_size = bitmap.header->biClrUsed ? bitmap.header->biClrUsed
                                                 : layout::kPaletteEntries;
  bitmap.width = bitmap.header->biWidth;
  bitmap.height = bitmap.header->biHeight;
  bitmap.stride = layout::BitmapStride(uint32_t(bitmap.width));
  bitmap.size = size;
  const uint32_t rows = layout::kBitmapInfoHeaderSize + 4 * bitmap.palette_size;
  if (uint64_t(size) < rows + uint64_t(bitmap.stride) * uint32_t(bitmap.height))
    return std::nullopt;
  bitmap.palette = reinterpret_cast<const RGBQUAD*>(bytes + layout::kBitmapInfoHeaderSize);
  bitmap.rows = bytes + rows;
  // Every pixel must name an entry of the palette.
  if (bitmap.palette_size < layout::kPaletteEntries)
    for (int32_t y = 0; y < bitmap.height; ++y)
      for (int32_t x = 0; x < bitmap.width; ++x)
        if (bitmap.Index(x, y) >= bitmap.palette_size) return std::nullopt;
  return bitmap;
}

}  // namespace standin
