// The gauge_preview program as built, run on the real modules: what it
// writes, and the one message and failing status it gives for bad input.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/gauge_fixture.h"
#include "tests/preview_program.h"
#include "tests/run_program.h"

namespace {

using gauge_test::DosPath;
using preview_test::Exists;
using preview_test::Outcome;
using preview_test::Png;
using preview_test::PreviewProgramTest;
using preview_test::ReadPng;

// Each kind of bad input ends the program with status 1 and exactly one
// line on stderr that names what was wrong; no picture is written.
// A test-only gauge whose routines fault on request (see fixtures/).
const std::string kFaultingGauge = std::string(FIXTURE_DIR) + "/faulting_gauge.gau";

TEST_F(PreviewProgramTest, BadInputGivesOneMessageAndFails) {
  const std::string picture = File("out.png");
  const std::string text_file = Write("notes.gau", "not a library\n");
  const std::string bad_number = Write("bad_number.csv", "time,climb\n0,1\n5,abc\n");
  const std::string short_row = Write("short_row.csv", "time,climb,airspeed\n0,1,50\n5,2\n");
  const std::string unknown_column = Write("unknown_column.csv", "time,wind\n0,3\n");
  const std::string no_time = Write("no_time.csv", "climb\n1\n");
  const std::string backwards = Write("backwards.csv", "time,climb\n0,1\n2,1\n1,1\n");
  const std::string vario = Module("vario10");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* message;  // part of the one line expected on stderr
  } cases[] = {
      {"missing module", {File("none.gau"), "-o", picture}, "none.gau: no such file"},
      {"text file as module", {text_file, "-o", picture}, "not a gauge module"},
      {"program as module", {DosPath(GAUGE_PREVIEW_EXE), "-o", picture}, "not a gauge module"},
      {"unknown variable", {vario, "--set", "wind=3", "-o", picture}, "unknown variable 'wind'"},
      {"not a number", {vario, "--set", "climb=fast", "-o", picture}, "'fast' is not a number"},
      {"trace: bad value", {vario, "--trace", bad_number, "-o", picture},
       "bad_number.csv:3: 'abc' is not a number for climb"},
      {"trace: short row", {vario, "--trace", short_row, "-o", picture},
       "short_row.csv:3: expected 3 fields, got 2"},
      {"trace: unknown column", {vario, "--trace", unknown_column, "-o", picture},
       "unknown variable 'wind'"},
      {"trace: no time column", {vario, "--trace", no_time, "-o", picture},
       "first column must be 'time'"},
      {"trace: time going back", {vario, "--trace", backwards, "-o", picture},
       "backwards.csv:4: time 1 is before the row above"},
      {"missing trace", {vario, "--trace", File("none.csv"), "-o", picture}, "none.csv: no such file"},
      {"module faulting in its update", {kFaultingGauge, "--set", "900=11", "-o", picture},
       "UpdateRoutine: access violation"},
      {"module faulting in a handler", {kFaultingGauge, "--click", "100,100", "--set", "900=36",
                                        "--click", "100,100", "-o", picture},
       "access violation"},
  };
  for (const Case& c : cases) {
    const Outcome run = Preview(c.args);
    EXPECT_EQ(run.status, 1u) << c.what << ": status " << run.status << ", stderr: " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos)
        << c.what << ": expected \"" << c.message << "\" on stderr, got: " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1)
        << c.what << ": expected one line on stderr, got: " << run.err;
    EXPECT_FALSE(Exists(picture)) << c.what << ": a picture was written anyway";
  }
}

// A picture at the width asked for; clicks reach the real handler and move
// the knob, a click off every hotspot is reported.
TEST_F(PreviewProgramTest, WritesThePictureAtTheWidthAskedWithClicksApplied) {
  const std::string lever = Module("airbrakelever");
  const Outcome in = Preview({lever, "--width", "400", "--click", "398,10", "-o", File("in.png")});
  const Outcome out = Preview({lever, "--width", "400", "--click", "2,10", "-o", File("out.png")});
  ASSERT_EQ(in.status, 0u) << in.err;
  ASSERT_EQ(out.status, 0u) << out.err;
  const Png a = ReadPng(File("in.png")), b = ReadPng(File("out.png"));
  EXPECT_EQ(a.width, 400);
  EXPECT_EQ(a.height, 400);
  ASSERT_EQ(a.rgba.size(), b.rgba.size());
  EXPECT_NE(a.rgba, b.rgba) << "the knob did not move between the two ends";
  const Outcome missed = Preview({lever, "--click", "500,10", "-o", File("missed.png")});
  EXPECT_EQ(missed.status, 0u) << missed.err;
  EXPECT_NE(missed.out.find("no hotspot"), std::string::npos) << missed.out;
}

// A trace gives one picture per row and a contact sheet; the variometer's
// needle creeps towards a steady climb over its first 54 rounds, frame
// after frame.
TEST_F(PreviewProgramTest, TraceWritesAFramePerRowAndASheet) {
  const std::string trace = Write("climb.csv", "time,climb\n0,5\n1,5\n2,5\n3,5\n");
  const Outcome run = Preview({Module("vario10"), "--trace", trace, "-o", File("climb")});
  ASSERT_EQ(run.status, 0u) << run.err;
  std::vector<Png> frames;
  for (int i = 1; i <= 4; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "climb_%04d.png", i);
    frames.push_back(ReadPng(File(name)));
    EXPECT_EQ(frames.back().width, 315) << name << ": " << run.out;
  }
  for (int i = 1; i < 4; ++i)
    EXPECT_NE(frames[i].rgba, frames[i - 1].rgba) << "frame " << i + 1 << " equals frame " << i;
  const Png sheet = ReadPng(File("climb_sheet.png"));
  EXPECT_GT(sheet.width, 4 * 160) << run.out;
  const Outcome panel = Preview({"--panel", GAUGE_MODULE_DIR, "-o", File("panel.png")});
  ASSERT_EQ(panel.status, 0u) << panel.err;
  EXPECT_GT(ReadPng(File("panel.png")).width, 3 * 315 + 200) << panel.out;
}

}  // namespace
