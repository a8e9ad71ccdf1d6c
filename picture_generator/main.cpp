// picture_generator OUTDIR: draws the eleven bitmaps of the four gauge
// modules into OUTDIR/MODULE/ID.bmp (ID in hexadecimal, e.g. vario10/2000.bmp).
#include <cstdio>
#include <filesystem>
#include <string>

#include "bitmap.h"

namespace {

struct Entry {
  const char* module;
  const char* id;
  int width, height;
};

constexpr Entry kPictures[] = {
    {"vario10", "1000", 315, 315},       {"vario10", "2000", 141, 25},
    {"altimeterkm", "1000", 315, 315},   {"altimeterkm", "2000", 256, 256},
    {"altimeterkm", "2003", 256, 256},   {"altimeterkm", "3000", 94, 25},
    {"altimeterkm", "4000", 132, 25},    {"airbrakelever", "1000", 200, 200},
    {"airbrakelever", "2000", 112, 112}, {"airspeed160", "1000", 315, 315},
    {"airspeed160", "2000", 132, 25},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: picture_generator OUTDIR\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  try {
    for (const Entry& e : kPictures) {
      std::filesystem::create_directories(out / e.module);
      Picture p(e.width, e.height);
      WriteBitmapFile(p, (out / e.module / (std::string(e.id) + ".bmp")).string());
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "picture_generator: %s\n", error.what());
    return 1;
  }
  return 0;
}
