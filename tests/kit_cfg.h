// Reading the panel kit's panel.cfg in a test: sections and keys in lower
// case, and the gauge lines of a window as FILE, x, y.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace kit_cfg {

inline std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
inline std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// panel.cfg as section -> key -> value; a line that is neither a section
// nor key=value is kept as key "(malformed)".
using Cfg = std::map<std::string, std::map<std::string, std::string>>;
inline Cfg Read(const std::string& path) {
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

// The window's gauge lines in key order (gauge00, gauge01, ...).
inline std::vector<GaugeLine> GaugeLines(const std::map<std::string, std::string>& window) {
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
    g.x = std::atoi(x.c_str());
    g.y = std::atoi(y.c_str());
    EXPECT_TRUE(fields.eof()) << key << "=" << value << ": more than FILE, x, y";
    lines.push_back(g);
  }
  return lines;
}

}  // namespace kit_cfg
