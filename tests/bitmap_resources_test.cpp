// The bitmap resources of the four modules as built, read through the
// Windows resource API: which resources exist, their format, palettes and
// the transparent colour.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "tests/module_resources.h"

namespace {

using module_resources::Bitmap;
using module_resources::kLanguage;
using module_resources::LoadedModule;
using module_resources::ReadBitmap;
using module_resources::Rgb;

enum class PaletteKind { kCommon, kHand, kDial, kScaleDisk, kKnob };

const struct BitmapCase {
  const char* module;
  int id;
  int width, height;
  PaletteKind palette;
  LONG resolution_x, resolution_y;  // pixels per metre
  DWORD colours;                    // colours used and important
} kBitmaps[] = {
    {"vario10", 0x1000, 315, 315, PaletteKind::kCommon, 0, 0, 256},
    {"vario10", 0x2000, 141, 25, PaletteKind::kCommon, 0, 0, 256},
    {"altimeterkm", 0x1000, 315, 315, PaletteKind::kDial, 0, 0, 256},
    {"altimeterkm", 0x2000, 256, 256, PaletteKind::kScaleDisk, 0, 0, 256},
    {"altimeterkm", 0x2003, 256, 256, PaletteKind::kCommon, 0, 0, 256},
    {"altimeterkm", 0x3000, 94, 25, PaletteKind::kHand, 0, 0, 256},
    {"altimeterkm", 0x4000, 132, 25, PaletteKind::kHand, 0, 0, 256},
    {"airbrakelever", 0x1000, 200, 200, PaletteKind::kCommon, 3790, 3780, 0},
    {"airbrakelever", 0x2000, 112, 112, PaletteKind::kKnob, 0, 0, 256},
    {"airspeed160", 0x1000, 315, 315, PaletteKind::kCommon, 3790, 3780, 0},
    {"airspeed160", 0x2000, 132, 25, PaletteKind::kCommon, 0, 0, 256},
};

std::string Name(const BitmapCase& c) {
  std::ostringstream s;
  s << c.module << " bitmap 0x" << std::hex << c.id;
  return s.str();
}

Bitmap Read(const BitmapCase& c) {
  LoadedModule module(c.module);
  EXPECT_NE(module.get(), nullptr) << "cannot load " << c.module << ", error " << GetLastError();
  if (!module.get()) return {};
  return ReadBitmap(module.get(), c.id);
}

// ---- The resource set ------------------------------------------------------

struct ResourceList {
  std::vector<std::pair<ULONG_PTR, ULONG_PTR>> type_and_id;  // both integers
  std::vector<std::string> named;                            // any named type or id
  std::vector<WORD> languages;
};

BOOL CALLBACK OnLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR list) {
  reinterpret_cast<ResourceList*>(list)->languages.push_back(language);
  return TRUE;
}
BOOL CALLBACK OnName(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR list) {
  auto* l = reinterpret_cast<ResourceList*>(list);
  if (IS_INTRESOURCE(name))
    l->type_and_id.push_back({ULONG_PTR(type), ULONG_PTR(name)});
  else
    l->named.push_back(name);
  EnumResourceLanguagesA(module, type, name, OnLanguage, list);
  return TRUE;
}
BOOL CALLBACK OnType(HMODULE module, LPSTR type, LONG_PTR list) {
  if (!IS_INTRESOURCE(type)) reinterpret_cast<ResourceList*>(list)->named.push_back(type);
  EnumResourceNamesA(module, type, OnName, list);
  return TRUE;
}

TEST(ResourceSet, EachModuleHoldsItsBitmapsAndOneVersionInLanguage1033) {
  const struct {
    const char* module;
    std::set<std::pair<ULONG_PTR, ULONG_PTR>> resources;  // (type, id)
  } cases[] = {
      {"vario10", {{2, 0x1000}, {2, 0x2000}, {16, 1}}},
      {"altimeterkm",
       {{2, 0x1000}, {2, 0x2000}, {2, 0x2003}, {2, 0x3000}, {2, 0x4000}, {16, 1}}},
      {"airbrakelever", {{2, 0x1000}, {2, 0x2000}, {16, 1}}},
      {"airspeed160", {{2, 0x1000}, {2, 0x2000}, {16, 1}}},
  };
  for (const auto& c : cases) {
    LoadedModule module(c.module);
    ASSERT_NE(module.get(), nullptr) << c.module;
    ResourceList list;
    EnumResourceTypesA(module.get(), OnType, LONG_PTR(&list));
    const std::set<std::pair<ULONG_PTR, ULONG_PTR>> got(list.type_and_id.begin(),
                                                        list.type_and_id.end());
    std::ostringstream shown;
    for (auto [type, id] : list.type_and_id) shown << " (" << type << ", 0x" << std::hex << id << ")";
    EXPECT_EQ(got, c.resources) << c.module << " holds" << shown.str();
    EXPECT_EQ(got.size(), list.type_and_id.size()) << c.module << " repeats a resource:" << shown.str();
    EXPECT_TRUE(list.named.empty()) << c.module << " has a named resource: " << list.named.front();
    for (WORD language : list.languages)
      EXPECT_EQ(language, kLanguage) << c.module << " has a resource in language " << language;
    EXPECT_EQ(list.languages.size(), list.type_and_id.size()) << c.module;
  }
}

// ---- Format ----------------------------------------------------------------

TEST(BitmapFormat, HeaderAndLengthAreExact) {
  for (const BitmapCase& c : kBitmaps) {
    SCOPED_TRACE(Name(c));
    const Bitmap b = Read(c);
    ASSERT_TRUE(b.found) << "no bitmap in language 1033";
    const DWORD stride = DWORD(c.width + 3) & ~3u;
    EXPECT_EQ(b.resource_size, 40 + 1024 + stride * DWORD(c.height)) << "resource length";
    const BITMAPINFOHEADER& h = b.header;
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, c.width);
    EXPECT_EQ(h.biHeight, c.height) << "a positive height: bottom row first";
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 8);
    EXPECT_EQ(h.biCompression, DWORD(BI_RGB));
    EXPECT_EQ(h.biSizeImage, stride * DWORD(c.height));
    EXPECT_EQ(h.biXPelsPerMeter, c.resolution_x);
    EXPECT_EQ(h.biYPelsPerMeter, c.resolution_y);
    EXPECT_EQ(h.biClrUsed, c.colours);
    EXPECT_EQ(h.biClrImportant, c.colours);
    for (int i = 0; i < 256; ++i)
      ASSERT_EQ(b.palette_reserved[i], 0) << "fourth byte of palette entry " << i;
  }
}

TEST(BitmapFormat, RowPaddingIsZero) {
  for (const BitmapCase& c : kBitmaps) {
    const Bitmap b = Read(c);
    ASSERT_TRUE(b.found) << Name(c);
    for (int row = 0; row < b.height; ++row)
      for (int x = b.width; x < b.stride; ++x)
        ASSERT_EQ(b.bits[size_t(row) * b.stride + x], 0)
            << Name(c) << ": padding byte " << x << " of stored row " << row;
  }
}

// ---- Palettes --------------------------------------------------------------

std::string PaletteDifference(const Bitmap& a, const Bitmap& b) {
  for (int i = 0; i < 256; ++i)
    if (!(a.palette[i] == b.palette[i])) {
      std::ostringstream s;
      s << "entry " << i << ": " << a.palette[i] << " against " << b.palette[i];
      return s.str();
    }
  return "";
}

TEST(CommonPalette, IsOneAndTheSameInItsSixBitmaps) {
  const Bitmap first = Read(kBitmaps[0]);
  ASSERT_TRUE(first.found);
  for (const BitmapCase& c : kBitmaps) {
    if (c.palette != PaletteKind::kCommon) continue;
    const Bitmap b = Read(c);
    EXPECT_EQ(PaletteDifference(first, b), "") << Name(c) << " against vario10 0x1000";
  }
}

TEST(CommonPalette, FollowsTheLayout) {
  const Bitmap b = Read(kBitmaps[0]);
  ASSERT_TRUE(b.found);
  const Rgb* p = b.palette;
  EXPECT_EQ(p[0], (Rgb{0, 0, 0}));
  EXPECT_EQ(p[1], (Rgb{8, 8, 8}));
  EXPECT_EQ(p[2], (Rgb{16, 16, 16}));
  EXPECT_EQ(p[30], (Rgb{247, 247, 247}));
  EXPECT_EQ(p[31], (Rgb{255, 255, 255}));
  for (int i = 1; i <= 31; ++i) {
    EXPECT_TRUE(p[i].IsGrey()) << "grey ramp entry " << i << " is " << p[i];
    EXPECT_GT(p[i].r, p[i - 1].r) << "grey ramp not rising at entry " << i << ": " << p[i];
  }
  EXPECT_EQ(p[111], (Rgb{136, 176, 72}));
  // The ramps: red 32..43, green 44..55, blue 56..67 lead with their hue.
  const struct {
    int first, last;
    int Rgb::*channel;
    const char* name;
  } ramps[] = {{32, 43, &Rgb::r, "red"}, {44, 55, &Rgb::g, "green"}, {56, 67, &Rgb::b, "blue"}};
  for (const auto& ramp : ramps)
    for (int i = ramp.first; i <= ramp.last; ++i) {
      const Rgb c = p[i];
      EXPECT_TRUE(c.*ramp.channel >= c.r && c.*ramp.channel >= c.g && c.*ramp.channel >= c.b)
          << ramp.name << " ramp entry " << i << " is " << c;
      if (i > ramp.first) EXPECT_GT(c.Luma(), p[i - 1].Luma()) << ramp.name << " entry " << i;
    }
  std::set<std::tuple<int, int, int>> signals;
  for (int i = 116; i <= 121; ++i) {
    for (int v : {p[i].r, p[i].g, p[i].b})
      EXPECT_TRUE(v == 0 || v == 255) << "signal colour " << i << " is " << p[i];
    signals.insert({p[i].r, p[i].g, p[i].b});
  }
  EXPECT_EQ(signals.size(), 6u) << "signal colours repeat";
  for (int i = 122; i <= 127; ++i) EXPECT_TRUE(p[i].IsGrey()) << "entry " << i << ": " << p[i];
  for (int i = 1; i <= 127; ++i) EXPECT_FALSE(p[i].IsBlack()) << "entry " << i << " is (0,0,0)";
  for (int i = 128; i <= 254; ++i) EXPECT_EQ(p[i], (Rgb{0, 0, 0})) << "entry " << i;
  EXPECT_EQ(p[255], (Rgb{1, 1, 1}));
}

TEST(HandPalette, IsTheCommonOneWithEntry111PaleCream) {
  const Bitmap common = Read(kBitmaps[0]);
  ASSERT_TRUE(common.found);
  for (const BitmapCase& c : kBitmaps) {
    if (c.palette != PaletteKind::kHand) continue;
    Bitmap b = Read(c);
    ASSERT_TRUE(b.found) << Name(c);
    EXPECT_EQ(b.palette[111], (Rgb{220, 226, 182})) << Name(c);
    b.palette[111] = common.palette[111];
    EXPECT_EQ(PaletteDifference(common, b), "") << Name(c) << " beyond entry 111";
  }
}

TEST(OwnPalettes, HoldTheirColoursThenWhite) {
  const Rgb white{255, 255, 255};
  const struct {
    int case_index;  // into kBitmaps
    int colours;     // entries 0..colours-1 are the picture's
    Rgb first, last;
    int white_up_to;  // entries colours..white_up_to are white
  } cases[] = {
      {2, 100, {0, 0, 0}, {231, 222, 206}, 255},    // dial
      {3, 66, {16, 16, 16}, {222, 198, 148}, 255},  // scale disk
      {8, 231, {2, 9, 3}, {242, 244, 242}, 254},    // knob; 255 is (0,0,0)
  };
  for (const auto& c : cases) {
    const Bitmap b = Read(kBitmaps[c.case_index]);
    SCOPED_TRACE(Name(kBitmaps[c.case_index]));
    ASSERT_TRUE(b.found);
    EXPECT_EQ(b.palette[0], c.first);
    EXPECT_EQ(b.palette[c.colours - 1], c.last);
    for (int i = 1; i < c.colours; ++i)
      EXPECT_FALSE(b.palette[i].IsBlack()) << "entry " << i << " is (0,0,0)";
    for (int i = c.colours; i <= c.white_up_to; ++i)
      EXPECT_EQ(b.palette[i], white) << "entry " << i;
  }
  const Bitmap knob = Read(kBitmaps[8]);
  EXPECT_EQ(knob.palette[255], (Rgb{0, 0, 0})) << "the knob's corner colour";
  const Bitmap disk = Read(kBitmaps[3]);
  for (int i = 0; i < 66; ++i)
    EXPECT_FALSE(disk.palette[i].IsBlack()) << "scale disk entry " << i << " is (0,0,0)";
}

// ---- The transparent colour -----------------------------------------------

TEST(Transparency, PlainBackgroundsAreEntirelyClear) {
  for (const BitmapCase& c : kBitmaps) {
    if (c.id != 0x1000 || std::string(c.module) == "altimeterkm") continue;
    const Bitmap b = Read(c);
    ASSERT_TRUE(b.found) << Name(c);
    int shown = 0, first_x = -1, first_y = -1;
    for (int y = 0; y < b.height; ++y)
      for (int x = 0; x < b.width; ++x)
        if (b.Visible(x, y) && shown++ == 0) first_x = x, first_y = y;
    EXPECT_EQ(shown, 0) << Name(c) << ": " << shown << " pixels not (0,0,0), the first at ("
                        << first_x << "," << first_y << ") is " << b.At(first_x, first_y);
  }
}

// Pixels inside `inside` must never be (0,0,0); those inside `outside` must
// all be.
void ExpectClearOnlyOutside(const Bitmap& b, const std::string& name,
                            bool (*inside)(int, int), bool (*outside)(int, int)) {
  int holes = 0, strays = 0;
  std::string first_hole, first_stray;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) {
      const std::string at = "(" + std::to_string(x) + "," + std::to_string(y) + ")";
      if (inside(x, y) && !b.Visible(x, y) && holes++ == 0) first_hole = at;
      if (outside(x, y) && b.Visible(x, y) && strays++ == 0) first_stray = at;
    }
  EXPECT_EQ(holes, 0) << name << ": (0,0,0) inside the picture, first at " << first_hole;
  EXPECT_EQ(strays, 0) << name << ": colour outside the picture, first at " << first_stray;
}

TEST(Transparency, DialIsClearOnlyOutsideItsFace) {
  const Bitmap b = Read(kBitmaps[2]);
  ASSERT_TRUE(b.found);
  ExpectClearOnlyOutside(
      b, "dial", [](int x, int y) { return std::hypot(x - 157.0, y - 157.0) <= 134; },
      [](int x, int y) { return std::hypot(x - 157.0, y - 157.0) >= 138; });
}

TEST(Transparency, KnobIsClearOnlyAroundTheBall) {
  const Bitmap b = Read(kBitmaps[8]);
  ASSERT_TRUE(b.found);
  ExpectClearOnlyOutside(
      b, "knob", [](int x, int y) { return std::hypot(x - 55.5, y - 55.5) <= 54; },
      [](int x, int y) { return std::hypot(x - 55.5, y - 55.5) >= 56; });
  for (int y = 0; y < 112; ++y)
    for (int x = 0; x < 112; ++x)
      if (!b.Visible(x, y)) ASSERT_EQ(b.Index(x, y), 255) << "clear pixel (" << x << "," << y << ")";
}

TEST(Transparency, ScaleDiskHasNoClearPixel) {
  const Bitmap b = Read(kBitmaps[3]);
  ASSERT_TRUE(b.found);
  ExpectClearOnlyOutside(
      b, "scale disk", [](int, int) { return true; }, [](int, int) { return false; });
  for (auto [x, y] : {std::pair{0, 0}, {255, 0}, {0, 255}, {255, 255}, {128, 128}})
    EXPECT_EQ(b.At(x, y), (Rgb{24, 24, 24})) << "ground at (" << x << "," << y << ")";
}

TEST(Transparency, MaskIsClearOutsideItsWindowAndNearBlackWithin) {
  const Bitmap b = Read(kBitmaps[4]);
  ASSERT_TRUE(b.found);
  ExpectClearOnlyOutside(
      b, "mask", [](int x, int y) { return x >= 184 && x <= 233 && y >= 121 && y <= 135; },
      [](int x, int y) { return x < 181 || x > 236 || y < 112 || y > 144; });
  // Well inside the window the mask is the palette's near-black.
  for (int y = 124; y <= 132; ++y)
    for (int x = 186; x <= 230; ++x)
      ASSERT_EQ(b.Index(x, y), 255) << "window pixel (" << x << "," << y << ") is " << b.At(x, y);
}

// Needles, hands: each column of the picture shows one unbroken run.
TEST(Transparency, NeedlesAndHandsHaveNoHoles) {
  for (int i : {1, 5, 6, 10}) {
    const Bitmap b = Read(kBitmaps[i]);
    ASSERT_TRUE(b.found) << Name(kBitmaps[i]);
    for (int x = 0; x < b.width; ++x) {
      int top = -1, bottom = -1, count = 0;
      for (int y = 0; y < b.height; ++y)
        if (b.Visible(x, y)) {
          if (top < 0) top = y;
          bottom = y;
          ++count;
        }
      if (count) EXPECT_EQ(count, bottom - top + 1)
          << Name(kBitmaps[i]) << ": column " << x << " rows " << top << ".." << bottom
          << " hold only " << count << " coloured pixels";
    }
  }
}

}  // namespace
