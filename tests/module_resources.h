// Reading the resources of a built gauge module through the Windows
// resource API, as the host does: bitmaps by id in language 1033.
#pragma once

#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "tests/module_paths.h"

namespace module_resources {

constexpr WORD kLanguage = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);  // 1033

using gauge_test::ModulePath;

// A module loaded by the system loader for as long as the object lives.
class LoadedModule {
 public:
  explicit LoadedModule(const std::string& module)
      : handle_(LoadLibraryA(ModulePath(module).c_str())) {}
  ~LoadedModule() {
    if (handle_) FreeLibrary(handle_);
  }
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;
  HMODULE get() const { return handle_; }

 private:
  HMODULE handle_;
};

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
  bool IsBlack() const { return r == 0 && g == 0 && b == 0; }
  bool IsGrey() const { return r == g && g == b; }
  double Luma() const { return 0.299 * r + 0.587 * g + 0.114 * b; }
};
inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// One bitmap resource: its raw bytes and their reading.
struct Bitmap {
  bool found = false;
  DWORD resource_size = 0;
  BITMAPINFOHEADER header{};
  Rgb palette[256];
  BYTE palette_reserved[256] = {};
  std::vector<uint8_t> bits;  // as stored: rows bottom first, padded
  int width = 0, height = 0, stride = 0;

  // The palette index and colour of pixel (x, y), y counted from the top.
  int Index(int x, int y) const { return bits[size_t(height - 1 - y) * stride + x]; }
  Rgb At(int x, int y) const { return palette[Index(x, y)]; }
  bool Visible(int x, int y) const { return !At(x, y).IsBlack(); }
};

// Reads bitmap `id` of the module in language 1033; found is false if the
// module has no such resource. Only the sizes the header states are read,
// and only as far as the resource reaches.
inline Bitmap ReadBitmap(HMODULE module, int id) {
  Bitmap b;
  HRSRC info = FindResourceExA(module, MAKEINTRESOURCEA(2), MAKEINTRESOURCEA(id), kLanguage);
  if (!info) return b;
  const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(module, info)));
  b.resource_size = SizeofResource(module, info);
  if (!data || b.resource_size < sizeof(BITMAPINFOHEADER) + 1024) return b;
  b.found = true;
  std::memcpy(&b.header, data, sizeof b.header);
  for (int i = 0; i < 256; ++i) {
    const uint8_t* q = data + 40 + 4 * i;
    b.palette[i] = {q[2], q[1], q[0]};
    b.palette_reserved[i] = q[3];
  }
  b.width = b.header.biWidth;
  b.height = b.header.biHeight;
  b.stride = (b.width + 3) & ~3;
  const size_t want = size_t(b.stride) * size_t(b.height > 0 ? b.height : 0);
  const size_t have = b.resource_size - 1064;
  b.bits.assign(data + 1064, data + 1064 + (want < have ? want : have));
  if (b.bits.size() < want) b.bits.resize(want, 0);
  return b;
}

// Angle of point (x, y) about centre c, in degrees clockwise from straight
// up (0..360), and its distance from c.
inline double DialAngle(double x, double y, double cx, double cy) {
  double a = std::atan2(x - cx, -(y - cy)) * 180.0 / 3.14159265358979323846;
  return a < 0 ? a + 360 : a;
}
inline double Radius(double x, double y, double cx, double cy) {
  return std::hypot(x - cx, y - cy);
}
// Difference of two angles folded to -180..180.
inline double AngleDifference(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

}  // namespace module_resources
