// The pictures' geometry, measured from the pixels of the bitmaps in the
// modules as built: where needles and hands lie, the angles of ticks,
// graduations and labels, the mask's window, the ball and the R button.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include "tests/module_resources.h"

namespace {

using module_resources::AngleDifference;
using module_resources::Bitmap;
using module_resources::DialAngle;
using module_resources::LoadedModule;
using module_resources::Radius;
using module_resources::ReadBitmap;
using module_resources::Rgb;

Bitmap Read(const char* module, int id) {
  LoadedModule m(module);
  if (!m.get()) return {};
  return ReadBitmap(m.get(), id);
}

struct Rows {
  int top = -1, bottom = -1;  // -1: the column is empty
};
Rows ColumnRows(const Bitmap& b, int x) {
  Rows r;
  for (int y = 0; y < b.height; ++y)
    if (b.Visible(x, y)) {
      if (r.top < 0) r.top = y;
      r.bottom = y;
    }
  return r;
}

// Centres (degrees) of the runs of samples on the circle of radius r about
// (cx, cy) where `lit` holds, sampled every 0.05 degrees.
std::vector<double> RunsOnCircle(const Bitmap& b, double cx, double cy, double r,
                                 const std::function<bool(Rgb)>& lit) {
  constexpr int kSteps = 7200;
  std::vector<bool> on(kSteps);
  for (int i = 0; i < kSteps; ++i) {
    const double a = i * 0.05 * 3.14159265358979323846 / 180;
    const int x = int(std::lround(cx + r * std::sin(a))), y = int(std::lround(cy - r * std::cos(a)));
    on[size_t(i)] = lit(b.At(x, y));
  }
  int start = 0;
  while (start < kSteps && on[size_t(start)]) ++start;
  std::vector<double> centres;
  for (int k = 0; k < kSteps; ++k) {
    const int i = (start + k) % kSteps;
    if (!on[size_t(i)]) continue;
    int n = 0;
    while (k + n < kSteps && on[size_t((start + k + n) % kSteps)]) ++n;
    centres.push_back(std::fmod((start + k + (n - 1) / 2.0) * 0.05, 360.0));
    k += n;
  }
  std::sort(centres.begin(), centres.end());
  return centres;
}

// Each expected angle (degrees) has one run within `tolerance`, and there are
// no others.
void ExpectRunsAt(const std::vector<double>& got, std::vector<double> want, double tolerance,
                  const std::string& what) {
  std::sort(want.begin(), want.end());
  std::ostringstream shown;
  for (double a : got) shown << " " << a;
  ASSERT_EQ(got.size(), want.size()) << what << " found at:" << shown.str();
  for (size_t i = 0; i < want.size(); ++i)
    EXPECT_NEAR(AngleDifference(got[i], want[i]), 0, tolerance)
        << what << " number " << i << " stands at " << got[i] << ", not " << want[i];
}

// ---- Needles and hands ------------------------------------------------------

struct Span {
  int x0, x1;         // columns
  int top, bottom;    // rows the span covers
  bool each_column;   // every column covers exactly these rows (else: together)
};

const struct NeedleCase {
  const char* module;
  int id;
  const char* name;
  int first, tip;  // first and last column with colour
  std::vector<Span> spans;
} kNeedles[] = {
    {"vario10", 0x2000, "variometer needle", 63, 131,
     {{63, 101, 8, 16, false}, {102, 128, 9, 15, true}, {129, 131, 10, 14, false}}},
    {"altimeterkm", 0x3000, "kilometre hand", 36, 93,
     {{36, 66, 7, 17, false}, {39, 63, 7, 17, true}, {67, 93, 10, 14, false},
      {67, 89, 10, 14, true}}},
    {"altimeterkm", 0x4000, "100-metre hand", 35, 131,
     {{35, 104, 7, 17, false}, {38, 101, 7, 17, true}, {105, 131, 10, 14, false},
      {105, 127, 10, 14, true}}},
    {"airspeed160", 0x2000, "airspeed needle", 0, 131,
     {{12, 12, 0, 24, true}, {26, 104, 7, 17, true}, {106, 131, 11, 13, false},
      {107, 127, 11, 13, true}}},
};

TEST(NeedleGeometry, ColumnsAndRowsAreTheDrawnOnes) {
  for (const NeedleCase& c : kNeedles) {
    SCOPED_TRACE(c.name);
    const Bitmap b = Read(c.module, c.id);
    ASSERT_TRUE(b.found);
    for (int x = 0; x < b.width; ++x) {
      const Rows r = ColumnRows(b, x);
      if (x < c.first || x > c.tip)
        EXPECT_EQ(r.top, -1) << "column " << x << " has colour in rows " << r.top << ".." << r.bottom;
      else
        EXPECT_TRUE(b.Visible(x, 12)) << "middle row broken at column " << x;
    }
    for (const Span& s : c.spans) {
      int top = 99, bottom = -1;
      for (int x = s.x0; x <= s.x1; ++x) {
        const Rows r = ColumnRows(b, x);
        if (s.each_column)
          EXPECT_TRUE(r.top == s.top && r.bottom == s.bottom)
              << "column " << x << " covers rows " << r.top << ".." << r.bottom << ", not "
              << s.top << ".." << s.bottom;
        if (r.top >= 0) top = std::min(top, r.top), bottom = std::max(bottom, r.bottom);
      }
      EXPECT_TRUE(top == s.top && bottom == s.bottom)
          << "columns " << s.x0 << ".." << s.x1 << " cover rows " << top << ".." << bottom
          << ", not " << s.top << ".." << s.bottom;
    }
  }
}

TEST(NeedleGeometry, ShapesAreSymmetricAboutRow12) {
  for (const NeedleCase& c : kNeedles) {
    const Bitmap b = Read(c.module, c.id);
    ASSERT_TRUE(b.found) << c.name;
    for (int x = 0; x < b.width; ++x)
      for (int d = 1; d <= 12; ++d)
        ASSERT_EQ(b.Visible(x, 12 - d), b.Visible(x, 12 + d))
            << c.name << ": column " << x << ", rows " << 12 - d << " and " << 12 + d;
  }
}

TEST(NeedleColours, WhiteNeedlesHaveGreyEdges) {
  const struct {
    const char* module;
    const char* name;
    int x0, x1;  // columns of full height to look at
  } cases[] = {{"vario10", "variometer needle", 70, 125}, {"airspeed160", "airspeed needle", 28, 102}};
  const Rgb white{255, 255, 255};
  for (const auto& c : cases) {
    const Bitmap b = Read(c.module, 0x2000);
    ASSERT_TRUE(b.found) << c.name;
    for (int x = c.x0; x <= c.x1; ++x) {
      const Rows r = ColumnRows(b, x);
      EXPECT_EQ(b.At(x, 12), white) << c.name << ", middle of column " << x;
      for (int y : {r.top, r.bottom}) {
        const Rgb e = b.At(x, y);
        EXPECT_TRUE(e.IsGrey() && e.r > 64 && e.r < 255)
            << c.name << ", edge pixel (" << x << "," << y << ") is " << e;
      }
    }
  }
}

TEST(NeedleColours, AirspeedHubIsADarkGreyDisc) {
  const Bitmap b = Read("airspeed160", 0x2000);
  ASSERT_TRUE(b.found);
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 25; ++x) {
      if (Radius(x, y, 12, 12) > 11) continue;
      const Rgb c = b.At(x, y);
      EXPECT_TRUE(c.IsGrey() && c.r >= 24 && c.r <= 128)
          << "hub pixel (" << x << "," << y << ") is " << c;
    }
  EXPECT_TRUE(b.Visible(0, 12) && b.Visible(12, 0) && b.Visible(12, 24)) << "hub not 25 across";
  EXPECT_FALSE(b.Visible(2, 2)) << "hub corner (2,2) has colour " << b.At(2, 2);
}

TEST(NeedleColours, HandsCarryALuminousStripeBetweenGreyEdges) {
  const struct {
    int id;
    int body_x0, body_x1, tip;
  } hands[] = {{0x3000, 36, 66, 93}, {0x4000, 35, 104, 131}};
  for (const auto& h : hands) {
    const Bitmap b = Read("altimeterkm", h.id);
    ASSERT_TRUE(b.found);
    for (int x = h.body_x0 + 3; x <= h.body_x1 - 3; ++x) {
      for (int y = 9; y <= 15; ++y)
        EXPECT_EQ(b.Index(x, y), 111) << "hand 0x" << std::hex << h.id << std::dec
                                      << ": stripe pixel (" << x << "," << y << ") is " << b.At(x, y);
      for (int y : {7, 17}) {
        const Rgb e = b.At(x, y);
        EXPECT_TRUE(e.IsGrey() && e.r > 64 && e.r < 224)
            << "hand 0x" << std::hex << h.id << std::dec << ": edge (" << x << "," << y << ") is " << e;
      }
    }
    for (int x = h.body_x1 + 2; x <= h.tip - 4; ++x)
      EXPECT_EQ(b.Index(x, 12), 111) << "pointer stripe at column " << x << " is " << b.At(x, 12);
  }
}

// ---- Knob ---------------------------------------------------------------

TEST(KnobGeometry, BallIsCentredAndLitAboveLeft) {
  const Bitmap b = Read("airbrakelever", 0x2000);
  ASSERT_TRUE(b.found);
  int x0 = 999, x1 = -1, y0 = 999, y1 = -1, count = 0, bx = 0, by = 0;
  double brightest = -1, red = 0, green = 0, blue = 0;
  for (int y = 0; y < 112; ++y)
    for (int x = 0; x < 112; ++x) {
      if (!b.Visible(x, y)) continue;
      const Rgb c = b.At(x, y);
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      ++count;
      red += c.r, green += c.g, blue += c.b;
      if (c.Luma() > brightest) brightest = c.Luma(), bx = x, by = y;
    }
  EXPECT_EQ(x1 - x0 + 1, 110) << "ball spans columns " << x0 << ".." << x1;
  EXPECT_EQ(y1 - y0 + 1, 110) << "ball spans rows " << y0 << ".." << y1;
  EXPECT_DOUBLE_EQ((x0 + x1) / 2.0, 55.5) << "columns " << x0 << ".." << x1;
  EXPECT_DOUBLE_EQ((y0 + y1) / 2.0, 55.5) << "rows " << y0 << ".." << y1;
  EXPECT_NEAR(count, 3.14159265 * 55 * 55, 150) << "not a round ball";
  EXPECT_TRUE(bx < 55.5 && by < 55.5 && Radius(bx, by, 55.5, 55.5) < 25)
      << "highlight at (" << bx << "," << by << ")";
  EXPECT_GT(brightest, 230) << "highlight is not white: " << b.At(bx, by);
  EXPECT_TRUE(blue > 1.5 * red && blue > green) << "mean colour (" << red / count << ","
                                                << green / count << "," << blue / count << ")";
}

// ---- Altimeter dial --------------------------------------------------------

bool Cream(Rgb c) { return c.Luma() > 128 && c.r > c.b; }

TEST(DialGeometry, HundredTicksEveryFifthLonger) {
  const Bitmap b = Read("altimeterkm", 0x1000);
  ASSERT_TRUE(b.found);
  std::vector<double> all, long_ones;
  for (int k = 0; k < 100; ++k) all.push_back(3.6 * k);
  for (int k = 0; k < 20; ++k) long_ones.push_back(18.0 * k);
  ExpectRunsAt(RunsOnCircle(b, 157, 157, 129, Cream), all, 0.5, "tick at radius 129");
  ExpectRunsAt(RunsOnCircle(b, 157, 157, 119, Cream), long_ones, 0.5, "long tick at radius 119");
}

TEST(DialGeometry, DigitsRunClockwiseFromZeroAtTheTop) {
  const Bitmap b = Read("altimeterkm", 0x1000);
  ASSERT_TRUE(b.found);
  std::vector<int> pixels(10);
  for (int digit = 0; digit < 10; ++digit) {
    int x0 = 999, x1 = -1, y0 = 999, y1 = -1;
    for (int y = 0; y < 315; ++y)
      for (int x = 0; x < 315; ++x) {
        const double r = Radius(x, y, 157, 157);
        const double d = AngleDifference(DialAngle(x, y, 157, 157), 36.0 * digit);
        if (r < 78 || r > 112 || std::fabs(d) > 15 || !Cream(b.At(x, y))) continue;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        ++pixels[size_t(digit)];
      }
    ASSERT_GT(pixels[size_t(digit)], 0) << "no digit at " << 36 * digit << " degrees";
    // The middle of the digit's box.
    const double mx = (x0 + x1) / 2.0, my = (y0 + y1) / 2.0;
    EXPECT_NEAR(AngleDifference(DialAngle(mx, my, 157, 157), 36.0 * digit), 0, 1.5)
        << "digit " << digit << " centred on (" << mx << "," << my << ")";
    EXPECT_NEAR(Radius(mx, my, 157, 157), 98, 4) << "digit " << digit;
  }
  // The narrowest digit, 1, stands one place clockwise of the top.
  EXPECT_EQ(std::min_element(pixels.begin(), pixels.end()) - pixels.begin(), 1);
  // Nothing between the digits.
  for (int y = 0; y < 315; ++y)
    for (int x = 0; x < 315; ++x) {
      const double r = Radius(x, y, 157, 157);
      const double d = std::fmod(DialAngle(x, y, 157, 157) + 360 - 18, 36.0);
      if (r >= 78 && r <= 112 && (d < 3 || d > 33) && Cream(b.At(x, y)))
        ADD_FAILURE() << "lettering between digits at (" << x << "," << y << ")";
    }
}

TEST(DialGeometry, FaceButtonUnitAndScrews) {
  const Bitmap b = Read("altimeterkm", 0x1000);
  ASSERT_TRUE(b.found);
  const Rows column = ColumnRows(b, 157);
  int left = 0, right = 314;
  while (!b.Visible(left, 157)) ++left;
  while (!b.Visible(right, 157)) --right;
  EXPECT_NEAR(right - left + 1, 272, 2) << "face spans columns " << left << ".." << right;
  EXPECT_NEAR(column.bottom - column.top + 1, 272, 2) << "rows " << column.top << ".." << column.bottom;
  for (int k = 0; k < 10; ++k) {
    const double a = (18 + 36 * k) * 3.14159265358979323846 / 180;
    const int x = int(157 + 75 * std::sin(a)), y = int(157 - 75 * std::cos(a));
    EXPECT_LT(b.At(x, y).Luma(), 25) << "face at (" << x << "," << y << ") is " << b.At(x, y);
  }
  // The button: the grey pixels near the centre.
  int x0 = 999, x1 = -1, y0 = 999, y1 = -1;
  for (int y = 117; y <= 197; ++y)
    for (int x = 117; x <= 197; ++x)
      if (Radius(x, y, 157, 157) <= 30 && b.At(x, y).IsGrey() && b.At(x, y).r > 20)
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  EXPECT_NEAR((x0 + x1) / 2.0, 157, 1) << "button spans columns " << x0 << ".." << x1;
  EXPECT_NEAR((y0 + y1) / 2.0, 157, 1) << "button spans rows " << y0 << ".." << y1;
  EXPECT_NEAR(x1 - x0 + 1, 46, 2) << "button spans columns " << x0 << ".." << x1;
  EXPECT_NEAR(y1 - y0 + 1, 46, 2) << "button spans rows " << y0 << ".." << y1;
  // "km" below the centre, nothing in the mirror place above it.
  int below = 0, above = 0;
  for (int y = 188; y <= 216; ++y)
    for (int x = 135; x <= 179; ++x) below += Cream(b.At(x, y)), above += Cream(b.At(x, 314 - y));
  EXPECT_GT(below, 40) << "no unit below the centre";
  EXPECT_EQ(above, 0) << "lettering above the centre";
  // Two screw heads, one each side, level, above the button: the two large
  // patches of grey between the button and the digits.
  std::vector<int> seen(315 * 315, 0);
  auto screw_grey = [&](int x, int y) {
    const double r = Radius(x, y, 157, 157);
    return r >= 35 && r <= 80 && b.At(x, y).IsGrey() && b.At(x, y).r >= 20;
  };
  int sx0[2] = {999, 999}, sx1[2] = {-1, -1}, sy0[2] = {999, 999}, sy1[2] = {-1, -1};
  int patches = 0;
  for (int y = 0; y < 315; ++y)
    for (int x = 0; x < 315; ++x) {
      if (seen[y * 315 + x] || !screw_grey(x, y)) continue;
      std::vector<std::pair<int, int>> patch{{x, y}}, todo{{x, y}};
      seen[y * 315 + x] = 1;
      while (!todo.empty()) {
        auto [px, py] = todo.back();
        todo.pop_back();
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          const int qx = px + dx, qy = py + dy;
          if (seen[qy * 315 + qx] || !screw_grey(qx, qy)) continue;
          seen[qy * 315 + qx] = 1;
          patch.push_back({qx, qy});
          todo.push_back({qx, qy});
        }
      }
      if (patch.size() < 60) continue;
      ++patches;
      for (auto [px, py] : patch) {
        const int s = px > 157;
        sx0[s] = std::min(sx0[s], px), sx1[s] = std::max(sx1[s], px);
        sy0[s] = std::min(sy0[s], py), sy1[s] = std::max(sy1[s], py);
      }
    }
  EXPECT_EQ(patches, 2) << "grey patches around the button";
  for (int s : {0, 1}) {
    ASSERT_GE(sx1[s], 0) << (s ? "no right screw" : "no left screw");
    EXPECT_NEAR(sx1[s] - sx0[s], 11, 3) << "screw " << s << " columns " << sx0[s] << ".." << sx1[s];
    EXPECT_NEAR(sy1[s] - sy0[s], 11, 3) << "screw " << s << " rows " << sy0[s] << ".." << sy1[s];
    EXPECT_LT(sy1[s], 157 - 20) << "screw " << s << " not above the button";
  }
  EXPECT_EQ(sx0[0] + sx1[0] + sx0[1] + sx1[1], 4 * 157) << "screws not placed evenly: columns "
      << sx0[0] << ".." << sx1[0] << " and " << sx0[1] << ".." << sx1[1];
  EXPECT_EQ(sy0[0] + sy1[0], sy0[1] + sy1[1]) << "screws not level: rows " << sy0[0] << ".."
      << sy1[0] << " and " << sy0[1] << ".." << sy1[1];
}

// ---- Barometric scale disk and its mask ------------------------------------

bool Lettering(Rgb c) { return c.Luma() > 90; }
double LabelAngle(int label) { return std::fmod(2 + 3 * (label - 1045) + 720, 360.0); }

TEST(ScaleGeometry, GraduationsAt2PlusThreeDegreesEveryFifthLonger) {
  const Bitmap b = Read("altimeterkm", 0x2000);
  ASSERT_TRUE(b.found);
  std::vector<double> all, long_ones;
  for (int k = 0; k < 120; ++k) all.push_back(2 + 3.0 * k);
  for (int k = 0; k < 24; ++k) long_ones.push_back(2 + 15.0 * k);
  ExpectRunsAt(RunsOnCircle(b, 127.5, 127.5, 124.5, Lettering), all, 0.5, "graduation at r 124.5");
  ExpectRunsAt(RunsOnCircle(b, 127.5, 127.5, 119.5, Lettering), long_ones, 0.5,
               "long graduation at r 119.5");
  EXPECT_EQ(b.At(132, 3), (Rgb{214, 198, 148})) << "graduation colour at 2 degrees, radius 125";
}

TEST(ScaleGeometry, LabelsRunAlongTheirRadiiReadingOutward) {
  const Bitmap b = Read("altimeterkm", 0x2000);
  ASSERT_TRUE(b.found);
  for (int label = 955; label <= 1070; label += 5) {
    SCOPED_TRACE("label " + std::to_string(label));
    const double at = LabelAngle(label);
    double inner = 999, outer = 0, sum = 0, weight = 0;
    std::vector<std::pair<double, int>> radii;
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        const double r = Radius(x, y, 127.5, 127.5);
        const double d = AngleDifference(DialAngle(x, y, 127.5, 127.5), at);
        if (r < 55 || r > 116.9 || std::fabs(d) > 7 || !Lettering(b.At(x, y))) continue;
        inner = std::min(inner, r), outer = std::max(outer, r);
        sum += d, weight += 1;
        radii.push_back({r, 1});
      }
    ASSERT_GT(weight, 0) << "no label at " << at << " degrees";
    EXPECT_NEAR(sum / weight, 0, 1.0) << "label off its graduation by " << sum / weight << " degrees";
    // Ten pixels further in than the window-less layout's 115, 66 and 77, so
    // that the whole label fits in the window (the window test measures it).
    EXPECT_NEAR(outer, 105, 2) << "label ends at radius " << outer;
    EXPECT_NEAR(inner, label >= 1000 ? 56 : 67, 3) << "label begins at radius " << inner;
    if (label >= 1000) {
      // The narrow 1 comes first, at the inner end.
      int first = 0, last = 0;
      for (auto [r, n] : radii) first += r < inner + 9 ? n : 0, last += r > outer - 9 ? n : 0;
      EXPECT_LT(first, last) << "inner end " << first << " pixels, outer end " << last;
    }
    // Clear ground half-way to the next label.
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        const double r = Radius(x, y, 127.5, 127.5);
        const double d = AngleDifference(DialAngle(x, y, 127.5, 127.5), at + 7.5);
        if (r >= 55 && r <= 116 && std::fabs(d) < 0.6 && Lettering(b.At(x, y)))
          ADD_FAILURE() << "lettering between labels at (" << x << "," << y << ")";
      }
  }
}

TEST(ScaleGeometry, MaskWindowFramesThe3OClockPlace) {
  const Bitmap b = Read("altimeterkm", 0x2003);
  ASSERT_TRUE(b.found);
  const struct {
    int x, top, bottom;
  } sides[] = {{181, 118, 138}, {236, 112, 144}};
  for (const auto& s : sides) {
    const Rows r = ColumnRows(b, s.x);
    EXPECT_TRUE(r.top == s.top && r.bottom == s.bottom)
        << "column " << s.x << " covers rows " << r.top << ".." << r.bottom;
  }
  EXPECT_EQ(ColumnRows(b, 180).top, -1) << "colour left of the window";
  EXPECT_EQ(ColumnRows(b, 237).top, -1) << "colour right of the window";
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      if (!b.Visible(x, y)) continue;
      const double r = Radius(x, y, 127.5, 127.5), a = DialAngle(x, y, 127.5, 127.5);
      EXPECT_TRUE(r >= 53 && r <= 110 && a >= 78 && a <= 103)
          << "window pixel (" << x << "," << y << ") at radius " << r << ", " << a << " degrees";
      // Near-black inside a grey rim at most 3 pixels wide.
      bool near_clear = false, touches_clear = false;
      for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) near_clear |= !b.Visible(x + dx, y + dy);
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
        touches_clear |= !b.Visible(x + dx, y + dy);
      const Rgb c = b.At(x, y);
      if (b.Index(x, y) != 255)
        EXPECT_TRUE(c.IsGrey() && near_clear)
            << "rim pixel (" << x << "," << y << ") is " << c << (near_clear ? "" : ", far from the edge");
      if (touches_clear) EXPECT_NE(b.Index(x, y), 255) << "no rim at (" << x << "," << y << ")";
    }
  for (double r = 60; r <= 105; r += 1) {
    const double a = 92 * 3.14159265358979323846 / 180;
    const int x = int(std::lround(127.5 + r * std::sin(a))), y = int(std::lround(127.5 - r * std::cos(a)));
    EXPECT_TRUE(b.Visible(x, y)) << "the window does not reach radius " << r << " at 92 degrees";
  }
}

}  // namespace
