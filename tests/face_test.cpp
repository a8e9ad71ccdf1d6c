// The printed faces beside the modules as built, measured from their pixels
// as GDI reads them, against the calibration tables and knob positions read
// from the modules themselves through the stand-in host.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

#include "tests/calibration_table.h"
#include "tests/picture_file.h"

namespace gauge_test {
namespace {

using picture_file::Picture;

constexpr double kPi = 3.14159265358979323846;
// Print is the cream of the dial; the dark face and its rim stay below this.
constexpr double kPrintLuma = 100;

std::string FacePath(const std::string& module) {
  return std::string(GAUGE_MODULE_DIR) + "/" + module + "_face.bmp";
}

using Point = TablePoint;
using Table = CalibrationTable;

class FaceTest : public GaugeTest {
 protected:
  Table ReadTable(const std::string& module) {
    LoadGauge(module);
    const Table t = ReadCalibrationTable(host_);
    EXPECT_FALSE(t.points.empty()) << module << " has no calibrated needle";
    return t;
  }
};

double Luma(const module_resources::Rgb& c) { return c.Luma(); }

// The print's mean sideways offset from the line pivot -> point, over the
// band of radii `r0`..`r1` and within 4 pixels either side, weighted by
// brightness; `weight` receives the print's amount in pixels.
double OffsetFromLine(const Picture& p, Point pivot, Point point, double r0, double r1,
                      double* weight) {
  const double len = std::hypot(point.x - pivot.x, point.y - pivot.y);
  const Point u{(point.x - pivot.x) / len, (point.y - pivot.y) / len};
  double sum = 0, total = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const double qx = x + 0.5 - pivot.x, qy = y + 0.5 - pivot.y;
      const double along = qx * u.x + qy * u.y, across = qy * u.x - qx * u.y;
      if (along < r0 || along > r1 || std::fabs(across) > 4) continue;
      const double w = std::max(0.0, Luma(p.At(x, y)) - kPrintLuma) / (255 - kPrintLuma);
      sum += w * across;
      total += w;
    }
  *weight = total;
  return total > 0 ? sum / total : 0;
}

// Centres (degrees, -180..180) of the runs of print on the circle of radius
// r about the pivot, sampled every 0.05 degrees.
std::vector<double> PrintRuns(const Picture& p, Point pivot, double r) {
  constexpr int kSteps = 7200;
  std::vector<bool> on(kSteps);
  for (int i = 0; i < kSteps; ++i) {
    const double a = (i * 0.05 - 180) * kPi / 180;
    const int x = int(std::floor(pivot.x + r * std::cos(a)));
    const int y = int(std::floor(pivot.y + r * std::sin(a)));
    on[size_t(i)] = Luma(p.At(x, y)) > kPrintLuma;
  }
  std::vector<double> centres;
  int start = 0;
  while (start < kSteps && on[size_t(start)]) ++start;  // begin in a gap
  for (int k = 0; k < kSteps; ++k) {
    const int i = (start + k) % kSteps;
    if (!on[size_t(i)]) continue;
    int n = 0;
    while (k + n < kSteps && on[size_t((start + k + n) % kSteps)]) ++n;
    centres.push_back(std::remainder((start + k + (n - 1) / 2.0) * 0.05 - 180, 360));
    k += n;
  }
  return centres;
}

// The numbered values of each face, in table units: those a face must
// carry, and those it may carry where they fit (none else).
struct Numbered {
  const char* module;
  std::vector<double> required, optional;
  double step;  // table units between marks
};
std::vector<Numbered> NumberedValues() {
  constexpr double kMs = 256, kKmh = 0.54;  // table units per m/s, per km/h
  Numbered vario{"vario10", {}, {}, 0.5 * kMs};
  for (double v : {-10, -5, -1, 0, 1, 5, 10}) vario.required.push_back(v * kMs);
  for (double v : {-4, -3, -2, 2, 3, 4}) vario.optional.push_back(v * kMs);
  Numbered airspeed{"airspeed160", {}, {}, 5 * kKmh};
  for (double v : {0, 40, 60, 80, 100, 120, 140, 160}) airspeed.required.push_back(v * kKmh);
  return {vario, airspeed};
}

// Every number's long mark (radii 116..120 hold the long marks alone)
// within 0.5 degrees of the needle's direction for its value, and no long
// mark at any other value; the worst offset of each face is reported.
TEST_F(FaceTest, EveryNumberStandsWhereTheNeedlePointsAtItsValue) {
  for (const Numbered& n : NumberedValues()) {
    const Table t = ReadTable(n.module);
    const Picture face = picture_file::LoadFile(FacePath(n.module));
    ASSERT_EQ(face.error, "");
    const std::vector<double> marks = PrintRuns(face, t.pivot, 118);
    auto nearest = [&](double value) {
      const double want = ModelDirection(t, value);
      double best = 360;
      for (double g : marks)
        if (std::fabs(std::remainder(g - want, 360)) < std::fabs(best))
          best = std::remainder(g - want, 360);
      return best;
    };
    double worst = 0;
    for (double v : n.required) {
      const double off = nearest(v);
      worst = std::max(worst, std::fabs(off));
      EXPECT_LE(std::fabs(off), 0.5) << n.module << ": the long mark for " << v
                                     << " lies " << off << " degrees from the needle's direction";
      // Its number inside the mark: print on the line between radii 60 and
      // 112 (two values on one mark have theirs either side of it).
      int sharing = 0;
      for (double w : n.required)
        sharing += std::fabs(std::remainder(ModelDirection(t, w) - ModelDirection(t, v), 360)) < 0.5;
      if (sharing > 1) continue;
      double weight = 0;
      const double d = ModelDirection(t, v) * kPi / 180;
      OffsetFromLine(face, t.pivot, {t.pivot.x + std::cos(d), t.pivot.y + std::sin(d)}, 60, 112,
                     &weight);
      EXPECT_GT(weight, 3) << n.module << ": no number inside the mark for " << v;
    }
    int optional_found = 0;
    for (double v : n.optional) {
      const double off = nearest(v);
      if (std::fabs(off) > 0.5) continue;
      ++optional_found;
      worst = std::max(worst, std::fabs(off));
    }
    for (double g : marks) {
      bool numbered = false;
      for (const auto* list : {&n.required, &n.optional})
        for (double v : *list)
          numbered |= std::fabs(std::remainder(g - ModelDirection(t, v), 360)) <= 0.5;
      EXPECT_TRUE(numbered) << n.module << ": a long mark at " << g
                            << " degrees belongs to no numbered value";
    }
    std::printf("%s: worst long-mark offset %.3f degrees, %d in-between numbers\n", n.module,
                worst, optional_found);
  }
}

// Marks every `step` of the value, on the needle's mapping: one run of print
// on the circle of radius 129 for each, and none elsewhere.
TEST_F(FaceTest, MarksFollowTheNeedlesMappingEveryStep) {
  for (const Numbered& c : NumberedValues()) {
    const Table t = ReadTable(c.module);
    const Picture face = picture_file::LoadFile(FacePath(c.module));
    ASSERT_EQ(face.error, "");
    std::vector<double> want;
    for (long n = long(std::ceil(t.values.front() / c.step - 1e-9));
         n * c.step <= t.values.back() + 1e-9; ++n)
      want.push_back(ModelDirection(t, n * c.step));
    // One run for each direction (values on one direction share a mark).
    std::vector<double> got = PrintRuns(face, t.pivot, 129);
    std::ostringstream shown;
    for (double a : got) shown << " " << a;
    for (double w : want) {
      bool found = false;
      for (double g : got) found |= std::fabs(std::remainder(g - w, 360)) < 0.6;
      EXPECT_TRUE(found) << c.module << ": no mark at " << std::remainder(w, 360)
                         << " degrees; marks at:" << shown.str();
    }
    for (double g : got) {
      bool expected = false;
      for (double w : want) expected |= std::fabs(std::remainder(g - w, 360)) < 0.6;
      EXPECT_TRUE(expected) << c.module << ": a mark at " << g << " degrees belongs to no value";
    }
  }
}

// The knob's centre as the host places it: the slider's position, half the
// knob bitmap, and the offsets that its callbacks return after the pointer
// pressed at x on the gauge shown at its design width.
TEST_F(FaceTest, LeverPlateMarksBothEndsOfTheKnobsTravel) {
  LoadGauge("airbrakelever");
  InstallAndInitialize();
  auto* knob = reinterpret_cast<SliderElement*>(host_.Elements().at(1));
  const module_resources::Bitmap ball =
      module_resources::ReadBitmap(host_.module(), int(knob->header.bitmap_id));
  ASSERT_TRUE(ball.found);
  const int width = host_.BackgroundWidth();
  host_.SetScreenWidth(width);
  const Picture plate = picture_file::LoadFile(FacePath("airbrakelever"));
  ASSERT_EQ(plate.error, "");
  ASSERT_EQ(plate.width, width);
  for (int pointer : {width, 0}) {  // brakes in, then fully out
    host_.CallHandler(host_.installed_mouse_rects()[1].handler, pointer, 0, 0x20800000);
    const Point end{knob->header.position_x + ball.width / 2.0 +
                        host_.CallValue(knob->x.callback, &knob->x.source),
                    knob->header.position_y + ball.height / 2.0 +
                        host_.CallValue(knob->y.callback, &knob->y.source)};
    // The end's mark: the print within 20 px of the end, its centre.
    double sx = 0, sy = 0, total = 0;
    for (int y = 0; y < plate.height; ++y)
      for (int x = 0; x < plate.width; ++x) {
        if (std::hypot(x + 0.5 - end.x, y + 0.5 - end.y) > 20) continue;
        const double w = std::max(0.0, Luma(plate.At(x, y)) - kPrintLuma);
        sx += w * (x + 0.5), sy += w * (y + 0.5), total += w;
      }
    ASSERT_GT(total, 0) << "no mark near the knob's end at (" << end.x << ", " << end.y << ")";
    EXPECT_NEAR(std::hypot(sx / total - end.x, sy / total - end.y), 0, 1.0)
        << "the mark for the knob's end at (" << end.x << ", " << end.y << ") is centred at ("
        << sx / total << ", " << sy / total << ")";
  }
}

// ---- Formats ----------------------------------------------------------------

// The faces and the panel bitmap are 8-bit bottom-up BMPs of their gauges'
// sizes that GDI loads from the file and, embedded by the resource compiler
// into this program (ids as in face_resources.rc), from the resource, with
// the same pixels both ways.
TEST(PictureFormats, FacesAndPanelLoadFromFileAndFromResource) {
  const struct {
    int id;
    std::string path;
    const char* module;  // whose background the picture must match; null: any size
  } cases[] = {
      {1, FacePath("vario10"), "vario10"},
      {2, FacePath("airspeed160"), "airspeed160"},
      {3, FacePath("airbrakelever"), "airbrakelever"},
      {4, std::string(PANEL_KIT_DIR) + "/panel.bmp", nullptr},
  };
  for (const auto& c : cases) {
    const Picture file = picture_file::LoadFile(c.path);
    ASSERT_EQ(file.error, "");
    EXPECT_EQ(file.bits_per_pixel, 8) << c.path;
    if (c.module) {
      module_resources::LoadedModule m(c.module);
      const module_resources::Bitmap background = module_resources::ReadBitmap(m.get(), 0x1000);
      EXPECT_EQ(file.width, background.width) << c.path;
      EXPECT_EQ(file.height, background.height) << c.path;
    }
    EXPECT_EQ(picture_file::FormProblems(c.path, file.width, file.height), "");
    const Picture resource = picture_file::LoadResource(c.id);
    ASSERT_EQ(resource.error, "");
    EXPECT_EQ(resource.bits_per_pixel, 8) << "resource " << c.id;
    EXPECT_TRUE(resource.pixels == file.pixels)
        << "resource " << c.id << " differs from " << c.path;
  }
}

}  // namespace
}  // namespace gauge_test
