// The printed faces beside the modules as built, measured from their pixels
// as GDI reads them, against the calibration tables and knob positions read
// from the modules themselves through the stand-in host.
#include <gtest/gtest.h>

#include <cmath>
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

// Every entry's mark: the band of radii 116..120 holds only the entries'
// long marks (labels end inside it, small marks begin outside it).
TEST_F(FaceTest, EveryCalibrationEntryHasAMarkOnItsLineFromThePivot) {
  for (const char* module : {"vario10", "airspeed160"}) {
    const Table t = ReadTable(module);
    const Picture face = picture_file::LoadFile(FacePath(module));
    ASSERT_EQ(face.error, "");
    for (size_t i = 0; i < t.points.size(); ++i) {
      double weight = 0;
      const double offset = OffsetFromLine(face, t.pivot, t.points[i], 116, 120, &weight);
      EXPECT_GT(weight, 4) << module << " entry " << i << " (value " << t.values[i]
                           << "): no mark on its line";
      EXPECT_LE(std::fabs(offset), 1.0)
          << module << " entry " << i << " at (" << t.points[i].x << ", " << t.points[i].y
          << "): the mark's centre line lies " << offset << " px off the line from the pivot";
    }
  }
}

// The needle turns clockwise from each entry's direction to the next in
// proportion to the value; small marks go every `step` on that mapping
// except where an entry's own mark stands.
double Degrees(Point from, Point to) {
  return std::atan2(to.y - from.y, to.x - from.x) * 180 / kPi;
}
double ModelDirection(const Table& t, double value) {
  double angle = Degrees(t.pivot, t.points[0]);
  for (size_t i = 1; i < t.points.size(); ++i) {
    const double turn =
        std::fmod(Degrees(t.pivot, t.points[i]) - Degrees(t.pivot, t.points[i - 1]) + 720, 360);
    if (value <= t.values[i])
      return angle + turn * (value - t.values[i - 1]) / (t.values[i] - t.values[i - 1]);
    angle += turn;
  }
  return angle;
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

TEST_F(FaceTest, SmallMarksFollowThePiecewiseLinearMapping) {
  const struct {
    const char* module;
    double step;  // table units between small marks
  } cases[] = {
      {"vario10", 128},           // 0.5 m/s in 1/256 m/s
      {"airspeed160", 5 * 0.54},  // 5 km/h in knots
  };
  for (const auto& c : cases) {
    const Table t = ReadTable(c.module);
    const Picture face = picture_file::LoadFile(FacePath(c.module));
    ASSERT_EQ(face.error, "");
    std::vector<double> want;
    for (double v : t.values) want.push_back(ModelDirection(t, v));
    for (long n = long(std::ceil(t.values.front() / c.step - 1e-9));
         n * c.step <= t.values.back() + 1e-9; ++n) {
      bool at_entry = false;
      for (double v : t.values) at_entry |= std::fabs(n * c.step - v) < c.step / 4;
      if (!at_entry) want.push_back(ModelDirection(t, n * c.step));
    }
    // One run for each direction (entries on one point share a mark).
    std::vector<double> got = PrintRuns(face, t.pivot, 129);
    std::ostringstream shown;
    for (double a : got) shown << " " << a;
    size_t matched = 0;
    for (double w : want) {
      bool found = false;
      for (double g : got) found |= std::fabs(std::remainder(g - w, 360)) < 0.6;
      matched += found;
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
