// picture_generator: draws the eleven bitmaps of the four gauge modules.
//
//   picture_generator OUTDIR [--png DIR]
//
// writes OUTDIR/MODULE/ID.bmp for every picture (ID in hexadecimal:
// vario10/1000.bmp, vario10/2000.bmp, altimeterkm/1000.bmp ... 4000.bmp,
// airbrakelever/1000.bmp, 2000.bmp, airspeed160/1000.bmp, 2000.bmp), ready
// for the resource compiler: 8 bits per pixel, a 256-entry palette, rows
// bottom first. With --png it also writes DIR/MODULE_ID.png copies for the
// eye, (0,0,0) shown transparent.
//
// Every picture is drawn from the code alone: no file is read, and the
// output is the same byte for byte at every run. Colour (0,0,0) is the
// host's transparent colour and appears in no visible pixel. Exit status 0
// on success, 1 when a file cannot be written, 2 on a usage error.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "bitmap.h"
#include "pictures.h"
#include "png.h"

namespace {

struct Entry {
  const char* module;
  const char* id;
  Picture (*draw)();
};

Picture PlainSquare315() { return pic::DrawPlainBackground(315, 315); }
// The two backgrounds that carry a resolution and no colour count.
Picture PrintedBackground(int size) {
  Picture p = pic::DrawPlainBackground(size, size);
  p.resolution_x = 3790;
  p.resolution_y = 3780;
  p.colours_used = 0;
  return p;
}
Picture LeverBackground() { return PrintedBackground(200); }
Picture AirspeedBackground() { return PrintedBackground(315); }

constexpr Entry kPictures[] = {
    {"vario10", "1000", PlainSquare315},
    {"vario10", "2000", pic::DrawVarioNeedle},
    {"altimeterkm", "1000", pic::DrawAltimeterDial},
    {"altimeterkm", "2000", pic::DrawScaleDisk},
    {"altimeterkm", "2003", pic::DrawScaleMask},
    {"altimeterkm", "3000", pic::DrawShortHand},
    {"altimeterkm", "4000", pic::DrawLongHand},
    {"airbrakelever", "1000", LeverBackground},
    {"airbrakelever", "2000", pic::DrawKnob},
    {"airspeed160", "1000", AirspeedBackground},
    {"airspeed160", "2000", pic::DrawAirspeedNeedle},
};

int Usage() {
  std::fprintf(stderr, "usage: picture_generator OUTDIR [--png DIR]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path out, png;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--png") == 0) {
      if (++i == argc) return Usage();
      png = argv[i];
    } else if (out.empty()) {
      out = argv[i];
    } else {
      return Usage();
    }
  }
  if (out.empty()) return Usage();
  try {
    if (!png.empty()) std::filesystem::create_directories(png);
    for (const Entry& e : kPictures) {
      const Picture picture = e.draw();
      std::filesystem::create_directories(out / e.module);
      WriteBitmapFile(picture, (out / e.module / (std::string(e.id) + ".bmp")).string());
      if (!png.empty())
        WritePngFile(picture, (png / (std::string(e.module) + "_" + e.id + ".png")).string());
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "picture_generator: %s\n", error.what());
    return 1;
  }
  return 0;
}
