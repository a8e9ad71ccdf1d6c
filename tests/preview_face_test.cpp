// The faces the preview prints beneath the transparent gauges are the faces
// the build ships: where no element of the module draws, the preview's
// pixels are those of NAME_face.bmp, alone, side by side and under another
// file name; over a panel.cfg's bitmap, which carries the faces, it prints
// none of its own.
#include "tests/preview_program.h"

#include "tests/picture_file.h"

namespace preview_test {
namespace {

constexpr int kPanelGrey[] = {52, 55, 58};  // the preview's panel beneath a gauge

picture_file::Picture Face(const char* module) {
  return picture_file::LoadFile(std::string(GAUGE_MODULE_DIR) + "/" + module + "_face.bmp");
}

bool IsPanelGrey(const unsigned char* p) {
  return p[0] == kPanelGrey[0] && p[1] == kPanelGrey[1] && p[2] == kPanelGrey[2] && p[3] == 255;
}

class PreviewFaceTest : public PreviewProgramTest {
 protected:
  // Pixels of the gauge whose top-left corner lies at (left, top) in both
  // shots, drawn without a face (`bare`) and with it (`shot`): where the
  // module drew nothing, the shot is the face's pixel, or the panel grey
  // where the face is transparent. Returns the pixels that are not.
  int Mismatches(const Png& bare, const Png& shot, const picture_file::Picture& face, int left,
                 int top, int* compared) {
    int wrong = 0;
    *compared = 0;
    for (int y = 0; y < face.height; ++y)
      for (int x = 0; x < face.width; ++x) {
        if (!IsPanelGrey(bare.At(left + x, top + y))) continue;  // the module drew here
        ++*compared;
        const unsigned char* got = shot.At(left + x, top + y);
        const module_resources::Rgb want = face.At(x, y);
        if (want.IsBlack() ? !IsPanelGrey(got)
                           : got[0] != want.r || got[1] != want.g || got[2] != want.b ||
                                 got[3] != 255)
          ++wrong;
      }
    return wrong;
  }
};

TEST_F(PreviewFaceTest, AloneAndRenamedTheGaugeShowsItsShippedFace) {
  for (const char* module : {"vario10", "airspeed160", "airbrakelever"}) {
    const picture_file::Picture face = Face(module);
    ASSERT_EQ(face.error, "");
    for (const std::string& path : {Module(module), CopyOf(module, "instrument.gau")}) {
      ASSERT_EQ(Preview({path, "-o", File("shot.png")}).status, 0u) << path;
      ASSERT_EQ(Preview({path, "--no-scale", "-o", File("bare.png")}).status, 0u) << path;
      const Png shot = ReadPng(File("shot.png")), bare = ReadPng(File("bare.png"));
      ASSERT_EQ(shot.width, face.width) << path;
      ASSERT_EQ(bare.height, face.height) << path;
      int compared = 0;
      const int wrong = Mismatches(bare, shot, face, 0, 0, &compared);
      EXPECT_GT(compared, face.width * face.height / 2) << path;
      EXPECT_EQ(wrong, 0) << path << ": " << wrong << " of " << compared
                          << " pixels where the module draws nothing differ from "
                          << module << "_face.bmp";
    }
  }
}

// Side by side (--panel): each gauge at 16 pixels' margin, centred on the
// tallest one's height.
TEST_F(PreviewFaceTest, SideBySideEachGaugeShowsItsShippedFace) {
  const char* modules[] = {"vario10", "airbrakelever", "airspeed160"};
  std::vector<std::string> args = {"--panel"};
  for (const char* m : modules) args.push_back(Module(m));
  std::vector<std::string> bare_args = args;
  args.insert(args.end(), {"-o", File("shot.png")});
  bare_args.insert(bare_args.end(), {"--no-scale", "-o", File("bare.png")});
  ASSERT_EQ(Preview(args).status, 0u);
  ASSERT_EQ(Preview(bare_args).status, 0u);
  const Png shot = ReadPng(File("shot.png")), bare = ReadPng(File("bare.png"));
  ASSERT_GT(shot.width, 0);
  int left = 16;
  for (const char* m : modules) {
    const picture_file::Picture face = Face(m);
    ASSERT_EQ(face.error, "");
    int compared = 0;
    const int wrong = Mismatches(bare, shot, face, left, 16 + (315 - face.height) / 2, &compared);
    EXPECT_GT(compared, face.width * face.height / 2) << m;
    EXPECT_EQ(wrong, 0) << m << " on the row: " << wrong << " of " << compared
                        << " pixels differ from its face";
    left += face.width + 16;
  }
}

// Over the kit's panel bitmap with every palette entry made grey, what the
// preview draws inside each transparent gauge's box is its needle or knob
// alone: the face is the bitmap's, never printed again over it.
TEST_F(PreviewFaceTest, OverAPanelBitmapNoFaceIsPrintedAgain) {
  std::ifstream bmp(std::string(PANEL_KIT_DIR) + "/panel.bmp", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(bmp)), std::istreambuf_iterator<char>());
  ASSERT_GE(bytes.size(), 54u + 1024u);
  for (size_t i = 0; i < 256; ++i) bytes.replace(54 + 4 * i, 4, std::string("\x80\x80\x80\0", 4));
  Write("panel.bmp", bytes);
  std::ifstream cfg(std::string(PANEL_KIT_DIR) + "/panel.cfg", std::ios::binary);
  Write("panel.cfg", std::string((std::istreambuf_iterator<char>(cfg)),
                                 std::istreambuf_iterator<char>()));
  ASSERT_EQ(Preview({"--panel-cfg", File("panel.cfg"), "-o", File("shot.png")}).status, 0u);
  const Png shot = ReadPng(File("shot.png"));
  ASSERT_GT(shot.width, 0);
  const struct {
    const char* module;
    int x, y, size;  // the kit's panel.cfg places them so
  } gauges[] = {{"airbrakelever", 16, 74, 200}, {"airspeed160", 232, 16, 315},
                {"vario10", 555, 16, 315}};
  for (const auto& g : gauges) {
    int grey = 0;
    for (int y = g.y; y < g.y + g.size; ++y)
      for (int x = g.x; x < g.x + g.size; ++x) {
        const unsigned char* p = shot.At(x, y);
        grey += p[0] == 128 && p[1] == 128 && p[2] == 128;
      }
    // A needle covers a few percent, the lever's knob about a quarter.
    EXPECT_GT(grey, g.size * g.size * 7 / 10)
        << g.module << ": only " << grey << " of " << g.size * g.size
        << " pixels show the panel bitmap; something is printed over it";
  }
}

}  // namespace
}  // namespace preview_test
