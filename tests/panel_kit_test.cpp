// The panel kit as built: panel.cfg in the simulator's form naming the four
// modules as built, and the panel bitmap carrying each printed face exactly
// where panel.cfg puts its gauge, the altimeter's place left bare.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "tests/module_resources.h"
#include "tests/picture_file.h"

namespace {

using picture_file::Picture;

const std::string kKit = PANEL_KIT_DIR;

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// panel.cfg as section -> key -> value, names in lower case.
using Cfg = std::map<std::string, std::map<std::string, std::string>>;
Cfg ReadCfg(const std::string& path) {
  Cfg cfg;
  std::ifstream in(path, std::ios::binary);
  std::string line, section;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty()) continue;
    if (line.front() == '[') {
      section = Lower(line.substr(1, line.find(']') - 1));
      cfg[section];
    } else if (const size_t eq = line.find('='); eq != std::string::npos) {
      cfg[section][Lower(Trim(line.substr(0, eq)))] = Trim(line.substr(eq + 1));
    } else {
      cfg[section]["(malformed)"] = line;
    }
  }
  return cfg;
}

struct GaugeLine {
  std::string key, module;
  int x = 0, y = 0;
};

std::vector<GaugeLine> GaugeLines(const std::map<std::string, std::string>& window) {
  std::vector<GaugeLine> lines;
  for (const auto& [key, value] : window) {
    if (key.rfind("gauge", 0) != 0) continue;
    GaugeLine g{.key = key};
    std::string x, y;
    std::istringstream fields(value);
    std::getline(fields, g.module, ',');
    std::getline(fields, x, ',');
    std::getline(fields, y, ',');
    g.module = Trim(g.module);
    g.x = std::stoi(x);
    g.y = std::stoi(y);
    EXPECT_TRUE(fields.eof()) << key << "=" << value << ": more than FILE, x, y";
    lines.push_back(g);
  }
  return lines;
}

class PanelKitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cfg_ = ReadCfg(kKit + "/panel.cfg");
    ASSERT_TRUE(cfg_.count("window00")) << "panel.cfg has no [Window00]";
    window_ = cfg_["window00"];
    gauges_ = GaugeLines(window_);
    panel_ = picture_file::LoadFile(kKit + "/" + window_["file"]);
    ASSERT_EQ(panel_.error, "");
  }
  Cfg cfg_;
  std::map<std::string, std::string> window_;
  std::vector<GaugeLine> gauges_;
  Picture panel_;
};

TEST_F(PanelKitTest, CfgHasTheSimulatorsSectionsAndOneLinePerModule) {
  EXPECT_EQ(cfg_.size(), 2u) << "sections other than [Window Titles] and [Window00]";
  EXPECT_NE(cfg_["window titles"]["window00"], "");
  std::set<std::string> keys;
  for (const auto& [key, value] : window_)
    if (key.rfind("gauge", 0) != 0) keys.insert(key);
  EXPECT_EQ(keys, (std::set<std::string>{"file", "ident", "position", "size_mm", "visible",
                                         "window_size_ratio"}));
  // Gauge coordinates are in panel bitmap pixels: the window is as many
  // design millimetres wide as the bitmap has pixels.
  EXPECT_EQ(window_["size_mm"], std::to_string(panel_.width));
  std::multiset<std::string> modules;
  for (size_t i = 0; i < gauges_.size(); ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "gauge%02zu", i);
    EXPECT_EQ(gauges_[i].key, key) << "gauge lines are numbered from 00 without a gap";
    modules.insert(gauges_[i].module);
    EXPECT_TRUE(std::filesystem::exists(module_resources::ModulePath(gauges_[i].module)))
        << gauges_[i].key << " names " << gauges_[i].module << ", which was not built";
  }
  EXPECT_EQ(modules, (std::multiset<std::string>{"airbrakelever", "airspeed160", "altimeterkm",
                                                 "vario10"}));
}

// Each gauge's background lies wholly on the panel, apart from the others;
// beneath the transparent ones the panel shows their faces pixel for pixel;
// beneath the altimeter's dial it shows no print of its own.
TEST_F(PanelKitTest, FacesLieExactlyWhereTheCfgPutsTheirGauges) {
  struct Box {
    int x0, y0, x1, y1;
  };
  std::vector<Box> boxes;
  for (const GaugeLine& g : gauges_) {
    module_resources::LoadedModule m(g.module);
    const module_resources::Bitmap background = module_resources::ReadBitmap(m.get(), 0x1000);
    ASSERT_TRUE(background.found) << g.module;
    const Box box{g.x, g.y, g.x + background.width, g.y + background.height};
    ASSERT_TRUE(box.x0 >= 0 && box.y0 >= 0 && box.x1 <= panel_.width && box.y1 <= panel_.height)
        << g.key << " (" << g.module << " at " << g.x << ", " << g.y << ") reaches off the "
        << panel_.width << " x " << panel_.height << " panel";
    for (const Box& b : boxes)
      EXPECT_TRUE(box.x1 <= b.x0 || b.x1 <= box.x0 || box.y1 <= b.y0 || b.y1 <= box.y0)
          << g.key << " overlaps another gauge";
    boxes.push_back(box);

    if (g.module == "altimeterkm") {
      int printed = 0;
      for (int y = 0; y < background.height; ++y)
        for (int x = 0; x < background.width; ++x)
          printed += background.Visible(x, y) && panel_.At(g.x + x, g.y + y).Luma() > 100;
      EXPECT_EQ(printed, 0) << "print on the panel beneath the altimeter's own dial";
      continue;
    }
    const Picture face =
        picture_file::LoadFile(std::string(GAUGE_MODULE_DIR) + "/" + g.module + "_face.bmp");
    ASSERT_EQ(face.error, "");
    int wrong = 0, first_x = -1, first_y = -1;
    for (int y = 0; y < face.height; ++y)
      for (int x = 0; x < face.width; ++x) {
        if (face.At(x, y).IsBlack() || face.At(x, y) == panel_.At(g.x + x, g.y + y)) continue;
        if (wrong++ == 0) first_x = x, first_y = y;
      }
    EXPECT_EQ(wrong, 0) << g.module << "'s face differs from the panel at " << g.x << ", "
                        << g.y << " in " << wrong << " pixels, first (" << first_x << ", "
                        << first_y << ")";
  }
}

// (0,0,0) is where the simulator shows the view through the panel.
TEST_F(PanelKitTest, PanelHasNoSeeThroughPixel) {
  const auto black = std::count_if(panel_.pixels.begin(), panel_.pixels.end(),
                                   [](const module_resources::Rgb& c) { return c.IsBlack(); });
  EXPECT_EQ(black, 0) << "pixels of (0,0,0) on the panel bitmap";
}

}  // namespace
