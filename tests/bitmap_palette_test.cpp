// The host reads a module's 8-bit bitmaps with palettes of any length up
// to 256 entries (biClrUsed, 0 meaning 256), finding the rows after the
// palette, and refuses a bitmap whose palette is too long or whose pixels
// name entries past its end. The bitmaps are written into a copy of a
// test-only DLL with the Windows resource API.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "frame/layout.h"
#include "standin_host/bitmap_resource.h"

namespace gauge_test {
namespace {

constexpr uint32_t kId = 0x1000;
constexpr int kWidth = 5, kHeight = 2;  // rows of 8 bytes

// A bitmap resource: the header, `entries` palette entries (entry i is
// (i, 2i, 3i)), then the rows, bottom row first; pixel (x, y) is
// x + 5y, but at most top.
int Pixel(int x, int y, int top) { return std::min(x + 5 * y, top); }

std::vector<uint8_t> Dib(uint32_t clr_used, uint32_t entries, int top = 255) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = kWidth;
  header.biHeight = kHeight;
  header.biPlanes = 1;
  header.biBitCount = 8;
  header.biCompression = BI_RGB;
  header.biClrUsed = clr_used;
  std::vector<uint8_t> bytes(sizeof header);
  std::memcpy(bytes.data(), &header, sizeof header);
  for (uint32_t i = 0; i < entries; ++i)
    bytes.insert(bytes.end(), {uint8_t(3 * i), uint8_t(2 * i), uint8_t(i), 0});
  for (int row = kHeight - 1; row >= 0; --row)
    for (int x = 0; x < 8; ++x) bytes.push_back(x < kWidth ? uint8_t(Pixel(x, row, top)) : 0);
  return bytes;
}

// A copy of the plain test DLL carrying `dib` as bitmap kId, loaded as data.
class BitmapModule {
 public:
  explicit BitmapModule(const std::vector<uint8_t>& dib) {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    static int count = 0;
    path_ = std::string(temp) + "palette_" + std::to_string(GetCurrentProcessId()) + "_" +
            std::to_string(++count) + ".dll";
    EXPECT_TRUE(CopyFileA((std::string(FIXTURE_DIR) + "/plain_library.dll").c_str(), path_.c_str(),
                          FALSE));
    HANDLE update = BeginUpdateResourceA(path_.c_str(), FALSE);
    EXPECT_NE(update, nullptr);
    EXPECT_TRUE(UpdateResourceA(update, reinterpret_cast<LPCSTR>(RT_BITMAP), MAKEINTRESOURCEA(kId),
                                layout::kResourceLanguage, const_cast<uint8_t*>(dib.data()),
                                DWORD(dib.size())));
    EXPECT_TRUE(EndUpdateResourceA(update, FALSE));
    module_ = LoadLibraryExA(path_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    EXPECT_NE(module_, nullptr);
  }
  ~BitmapModule() {
    if (module_) FreeLibrary(module_);
    DeleteFileA(path_.c_str());
  }
  HMODULE module() const { return module_; }

 private:
  std::string path_;
  HMODULE module_ = nullptr;
};

TEST(BitmapPalette, ShortAndFullPalettesAreReadWithTheirRows) {
  for (uint32_t entries : {1u, 10u, 16u, 255u, 0u}) {
    const uint32_t stored = entries ? entries : 256;
    const int top = std::min<int>(stored - 1, 255);
    BitmapModule module(Dib(entries, stored, top));
    auto bitmap = standin::FindBitmap(module.module(), kId);
    ASSERT_TRUE(bitmap) << entries << " entries";
    EXPECT_EQ(bitmap->palette_size, stored);
    EXPECT_EQ(bitmap->width, kWidth);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) EXPECT_EQ(bitmap->Index(x, y), Pixel(x, y, top)) << entries;
    const RGBQUAD& last = bitmap->palette[stored - 1];
    EXPECT_EQ(last.rgbBlue, uint8_t(3 * (stored - 1))) << entries;
    EXPECT_EQ(last.rgbRed, uint8_t(stored - 1)) << entries;
  }
}

TEST(BitmapPalette, PalettesThatDoNotFitAreRefused) {
  const struct {
    const char* name;
    std::vector<uint8_t> dib;
  } cases[] = {
      {"257 entries", Dib(257, 257)},
      {"a pixel past a 9-entry palette", Dib(9, 9)},  // indices run to 9
      {"rows cut short", [] {
         auto dib = Dib(16, 16);
         dib.resize(dib.size() - 1);
         return dib;
       }()},
      {"16 entries claimed, 15 stored, rows cut", Dib(16, 15)},
  };
  for (const auto& c : cases) {
    BitmapModule module(c.dib);
    EXPECT_FALSE(standin::FindBitmap(module.module(), kId)) << c.name;
  }
}

}  // namespace
}  // namespace gauge_test
