// The PE form of the four .gau files as built: what the loader of Windows 95
// and the host need from the file itself, read from the file's bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "frame/layout.h"
#include "module_checker/module_checker.h"

namespace {

using module_check::PeInfo;

const char* const kModules[] = {"vario10", "altimeterkm", "airbrakelever", "airspeed160"};

constexpr uint16_t kMachineI386 = 0x14C;
constexpr uint16_t kFileDll = 0x2000;

// Each module's file, mapped as the loader lays it out, and its PE facts.
class ModulePeTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    const std::string path = std::string(GAUGE_MODULE_DIR) + "/" + GetParam() + ".gau";
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << "cannot open " << path;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), {});
    std::string error;
    auto mapped = module_check::MapPeFile(bytes.data(), bytes.size(), &base_, &error);
    ASSERT_TRUE(mapped) << path << ": " << error;
    image_ = std::move(*mapped);
    auto info = module_check::ReadPeInfo({image_.data(), static_cast<uint32_t>(image_.size()), base_}, &error);
    ASSERT_TRUE(info) << path << ": " << error;
    info_ = std::move(*info);
  }

  const module_check::PeSection* SectionOf(uint32_t rva) const {
    for (const auto& s : info_.sections) {
      if (rva >= s.rva && rva - s.rva < s.virtual_size) return &s;
    }
    return nullptr;
  }

  std::string Exports() const {
    std::ostringstream text;
    for (const auto& e : info_.exports) {
      text << " [" << e.name << " @" << e.ordinal << " rva 0x" << std::hex << e.rva << std::dec
           << (e.data ? " data" : " code") << " in " << e.section << "]";
    }
    return text.str();
  }

  std::vector<uint8_t> image_;
  uint32_t base_ = 0;
  PeInfo info_{};
};

TEST_P(ModulePeTest, IsA32BitX86Dll) {
  EXPECT_EQ(info_.machine, kMachineI386) << std::hex << info_.machine;
  EXPECT_NE(info_.characteristics & kFileDll, 0) << std::hex << info_.characteristics;
}

TEST_P(ModulePeTest, ExportsExactlyTheTwoRecordsByName) {
  ASSERT_EQ(info_.exports.size(), 2u) << Exports();
  EXPECT_EQ(info_.exports[0].name, "ImportTable") << Exports();
  EXPECT_EQ(info_.exports[0].ordinal, 1u) << Exports();
  EXPECT_EQ(info_.exports[1].name, "Linkage") << Exports();
  EXPECT_EQ(info_.exports[1].ordinal, 2u) << Exports();
  for (const auto& e : info_.exports) EXPECT_TRUE(e.data) << e.name << " is code:" << Exports();
}

TEST_P(ModulePeTest, RecordsLieWhollyInWritableNonExecutableData) {
  const struct {
    const char* name;
    uint32_t size;
  } records[] = {{"ImportTable", layout::kImportTableSize}, {"Linkage", layout::kLinkageSize}};
  for (const auto& record : records) {
    const module_check::PeExport* found = nullptr;
    for (const auto& e : info_.exports) {
      if (e.name == record.name) found = &e;
    }
    ASSERT_NE(found, nullptr) << record.name << " not exported:" << Exports();
    const auto* section = SectionOf(found->rva);
    ASSERT_NE(section, nullptr) << record.name << " at rva 0x" << std::hex << found->rva << " is in no section";
    EXPECT_TRUE(section->writable) << record.name << " in " << section->name << std::hex
                                   << ", characteristics 0x" << section->characteristics;
    EXPECT_FALSE(section->executable) << record.name << " in " << section->name << std::hex
                                      << ", characteristics 0x" << section->characteristics;
    EXPECT_LE(found->rva + record.size, section->rva + section->virtual_size)
        << record.name << " runs past the end of " << section->name;
  }
}

TEST_P(ModulePeTest, ExportDirectoryNamesTheFile) {
  EXPECT_EQ(info_.export_name, std::string(GetParam()) + ".gau");
}

TEST_P(ModulePeTest, ImportsNothing) {
  std::ostringstream imports;
  for (const auto& dll : info_.imports) {
    imports << " " << dll.dll << ":";
    for (const auto& f : dll.functions) imports << " " << f;
  }
  EXPECT_TRUE(info_.imports.empty()) << "imports" << imports.str();
}

TEST_P(ModulePeTest, LoadsOnWindows95) {
  EXPECT_FALSE(info_.has_tls) << "a TLS directory, which loaders before Vista ignore";
  EXPECT_TRUE(info_.has_relocations) << "no base relocations: the module cannot move";
  EXPECT_LE(info_.os_major * 100 + info_.os_minor, 400) << "OS version " << info_.os_major << "." << info_.os_minor;
  EXPECT_LE(info_.subsystem_major * 100 + info_.subsystem_minor, 400)
      << "subsystem version " << info_.subsystem_major << "." << info_.subsystem_minor;
}

TEST_P(ModulePeTest, ResourcesAreNumberedAndInLanguage1033) {
  ASSERT_FALSE(info_.resources.empty());
  for (const auto& r : info_.resources) {
    EXPECT_TRUE(r.type_name.empty() && r.id_name.empty())
        << "named resource '" << r.type_name << "'/'" << r.id_name << "'";
    EXPECT_EQ(r.language, layout::kResourceLanguage) << "resource " << r.type << "/" << r.id;
  }
}

INSTANTIATE_TEST_SUITE_P(Modules, ModulePeTest, ::testing::ValuesIn(kModules),
                         [](const auto& param) { return std::string(param.param); });

}  // namespace
