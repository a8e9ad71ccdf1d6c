// The version resource of each module as built, read with GetFileVersionInfo
// and VerQueryValue, and its strings' order from the resource itself.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/module_resources.h"

namespace {

using module_resources::kLanguage;
using module_resources::LoadedModule;
using module_resources::ModulePath;

const char* const kNoString = nullptr;  // the module has no such string

const struct VersionCase {
  const char* module;
  WORD fixed[4];            // file and product version, most significant first
  const char* description;  // FileDescription
  const char* version;      // FileVersion and ProductVersion
  const char* product;      // ProductName
  const char* comments;     // Comments, or kNoString
} kVersions[] = {
    {"vario10", {20, 2, 0, 99}, "FS98 Gauge - Vario 10 m/s.", "20.02.99", "Variometer (10 m/s)", ""},
    {"altimeterkm", {1, 0, 0, 0}, "Flight Simulator 98 Gauge", "1.0.0", "Hoogtemeter (km)",
     kNoString},
    {"airbrakelever", {14, 2, 0, 99}, "FS98 Gauge - Luchtremhandel", "14.02.99",
     "Luchtrem-handel", ""},
    {"airspeed160", {6, 2, 0, 99}, "FS98 Gauge - Snelheidsmeter 160 km/h", "06.02.99",
     "Snelheidsmeter (160 km/h)", ""},
};

std::vector<char> VersionInfo(const char* module) {
  const std::string path = ModulePath(module);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
  std::vector<char> data(size);
  if (size == 0 || !GetFileVersionInfoA(path.c_str(), 0, size, data.data())) data.clear();
  return data;
}

// The string `key` of block 040904b0, or null if there is none.
const char* String(std::vector<char>& info, const char* key) {
  const std::string path = std::string("\\StringFileInfo\\040904b0\\") + key;
  char* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length))
    return nullptr;
  return value;
}

TEST(VersionResource, FixedPartCarriesTheVersionAndFlags) {
  for (const VersionCase& c : kVersions) {
    SCOPED_TRACE(c.module);
    std::vector<char> info = VersionInfo(c.module);
    ASSERT_FALSE(info.empty()) << "no version information, error " << GetLastError();
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwStrucVersion, 0x00010000u);
    const DWORD ms = DWORD(c.fixed[0]) << 16 | c.fixed[1], ls = DWORD(c.fixed[2]) << 16 | c.fixed[3];
    EXPECT_EQ(fixed->dwFileVersionMS, ms) << std::hex << "got 0x" << fixed->dwFileVersionMS;
    EXPECT_EQ(fixed->dwFileVersionLS, ls) << std::hex << "got 0x" << fixed->dwFileVersionLS;
    EXPECT_EQ(fixed->dwProductVersionMS, ms) << std::hex << "got 0x" << fixed->dwProductVersionMS;
    EXPECT_EQ(fixed->dwProductVersionLS, ls) << std::hex << "got 0x" << fixed->dwProductVersionLS;
    EXPECT_EQ(fixed->dwFileFlagsMask, 0x3Fu);
    EXPECT_EQ(fixed->dwFileFlags, 0u);
    EXPECT_EQ(fixed->dwFileOS, 0x10004u);
    EXPECT_EQ(fixed->dwFileType, 1u);
    EXPECT_EQ(fixed->dwFileSubtype, 0u);
    EXPECT_EQ(fixed->dwFileDateMS, 0u);
    EXPECT_EQ(fixed->dwFileDateLS, 0u);
  }
}

TEST(VersionResource, StringsSayWhatTheModuleIs) {
  for (const VersionCase& c : kVersions) {
    SCOPED_TRACE(c.module);
    std::vector<char> info = VersionInfo(c.module);
    ASSERT_FALSE(info.empty());
    const struct {
      const char* key;
      const char* want;
    } fixed_texts[] = {{"CompanyName", "Orvanta"},    {"FileDescription", c.description},
                       {"FileVersion", c.version},    {"ProductName", c.product},
                       {"ProductVersion", c.version}};
    for (const auto& s : fixed_texts) {
      const char* got = String(info, s.key);
      ASSERT_NE(got, nullptr) << "no " << s.key;
      EXPECT_STREQ(got, s.want) << s.key;
    }
    const char* copyright = String(info, "LegalCopyright");
    ASSERT_NE(copyright, nullptr) << "no LegalCopyright";
    EXPECT_NE(std::string(copyright).find("Orvanta"), std::string::npos) << copyright;
    EXPECT_NE(std::string(copyright).find("19"), std::string::npos) << copyright << ": no year";
    const char* comments = String(info, "Comments");
    if (c.comments == kNoString) {
      EXPECT_EQ(comments, nullptr) << "Comments: " << comments;
    } else {
      ASSERT_NE(comments, nullptr) << "no Comments";
      EXPECT_NE(std::string(comments).find('@'), std::string::npos)
          << "Comments give no e-mail contact: " << comments;
    }
  }
}

TEST(VersionResource, TranslationIsUsEnglishUnicode) {
  for (const VersionCase& c : kVersions) {
    std::vector<char> info = VersionInfo(c.module);
    ASSERT_FALSE(info.empty()) << c.module;
    WORD* pair = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&pair), &length))
        << c.module;
    ASSERT_EQ(length, 4u) << c.module << ": " << length / 4 << " translation pairs";
    EXPECT_EQ(pair[0], 0x0409) << c.module;
    EXPECT_EQ(pair[1], 0x04B0) << c.module;
  }
}

// ---- The strings' order, read from the resource's own block tree ----------

struct Block {
  std::wstring key;
  std::vector<Block> children;
};

// Reads the block at `p` (a length, a value length, a type, a key, the value
// and the children, each aligned to 4 bytes from the resource's start).
Block ReadBlock(const uint8_t* base, size_t at) {
  const auto word = [&](size_t o) { return WORD(base[o] | base[o + 1] << 8); };
  const size_t length = word(at), value_length = word(at + 2), type = word(at + 4);
  Block b;
  size_t o = at + 6;
  while (word(o)) b.key += wchar_t(word(o)), o += 2;
  o = (o + 2 + 3) & ~size_t(3);
  o += type == 1 ? value_length * 2 : value_length;  // text values count characters
  o = (o + 3) & ~size_t(3);
  while (o < at + length) {
    b.children.push_back(ReadBlock(base, o));
    o = (o + word(o) + 3) & ~size_t(3);
  }
  return b;
}

TEST(VersionResource, StringsStandInTheirOrderInOneBlock) {
  for (const VersionCase& c : kVersions) {
    SCOPED_TRACE(c.module);
    LoadedModule module(c.module);
    ASSERT_NE(module.get(), nullptr);
    HRSRC info = FindResourceExA(module.get(), MAKEINTRESOURCEA(16), MAKEINTRESOURCEA(1), kLanguage);
    ASSERT_NE(info, nullptr) << "no version resource 1 in language 1033";
    const auto* base = static_cast<const uint8_t*>(LockResource(LoadResource(module.get(), info)));
    const Block root = ReadBlock(base, 0);
    EXPECT_EQ(root.key, L"VS_VERSION_INFO");
    std::vector<std::wstring> top;
    const Block* strings = nullptr;
    for (const Block& b : root.children) {
      top.push_back(b.key);
      if (b.key == L"StringFileInfo") strings = &b;
    }
    EXPECT_EQ(top, (std::vector<std::wstring>{L"StringFileInfo", L"VarFileInfo"}));
    ASSERT_NE(strings, nullptr);
    ASSERT_EQ(strings->children.size(), 1u) << "string tables";
    EXPECT_EQ(strings->children[0].key, L"040904b0");
    std::vector<std::wstring> keys;
    for (const Block& s : strings->children[0].children) keys.push_back(s.key);
    std::vector<std::wstring> want{L"CompanyName", L"FileDescription", L"FileVersion",
                                   L"LegalCopyright", L"ProductName", L"ProductVersion"};
    if (c.comments != kNoString) want.push_back(L"Comments");
    EXPECT_EQ(keys, want);
  }
}

}  // namespace
