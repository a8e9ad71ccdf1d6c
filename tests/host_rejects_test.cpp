// The stand-in host refuses a module whose records do not check out, before
// it calls or writes anything in it, with one message naming the record and
// the field; and refuses a mouse list that does not check out when the
// module installs it. The broken modules are copies of the built ones with
// one word changed in the file.
#include <windows.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "module_checker/pe_reader.h"
#include "tests/gauge_fixture.h"
#include "tests/run_program.h"

namespace gauge_test {
namespace {

// One little-endian word of the module, by its RVA.
struct Patch {
  uint32_t rva;
  uint32_t value;
};

// Addresses of the unbroken module's records, loaded in a host of its own.
class Records {
 public:
  explicit Records(const std::string& module) {
    std::string error;
    EXPECT_TRUE(host_.Load(ModulePath(module), &error)) << error;
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(
        reinterpret_cast<const char*>(host_.module()) +
        reinterpret_cast<const IMAGE_DOS_HEADER*>(host_.module())->e_lfanew);
    preferred_base_ = nt->OptionalHeader.ImageBase;
    image_size_ = nt->OptionalHeader.SizeOfImage;
  }
  ~Records() { ExpectNothingRefused(host_, "unbroken copy"); }
  standin::Host& host() { return host_; }
  uint32_t Rva(const void* record) const {
    return standin::Address(record) - standin::Address(host_.module());
  }
  // The address a pointer to `record` holds in the file, before relocation.
  uint32_t InFile(const void* record) const { return preferred_base_ + Rva(record); }
  uint32_t PastImage() const { return preferred_base_ + image_size_ + 0x100; }
  ElementHeader* Element(size_t index) { return host_.Elements().at(index); }
  MouseRect* MouseList() {
    host_.Install(0);
    host_.Initialize();
    return host_.installed_mouse_rects();
  }

 private:
  standin::Host host_;
  uint32_t preferred_base_ = 0;
  uint32_t image_size_ = 0;
};

std::string ScratchFolder() {
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  const std::string folder = std::string(temp) + "host_rejects_" + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

// A copy of the built module with the words changed, as `name`.gau in the
// scratch folder.
std::string PatchedCopy(const std::string& module, const std::vector<Patch>& patches,
                        const std::string& name) {
  std::string bytes = ReadFileText(ModulePath(module));
  const module_check::pe::Bytes file(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  std::string error;
  auto headers = module_check::pe::ParseHeaders(file, &error);
  EXPECT_TRUE(headers) << error;
  if (!headers) return "";
  for (const Patch& patch : patches) {
    bool placed = false;
    for (const auto& section : headers->sections) {
      if (patch.rva < section.rva || patch.rva + 4 > section.rva + section.raw_size) continue;
      const uint32_t offset = patch.rva - section.rva + section.raw_offset;
      for (int i = 0; i < 4; ++i) bytes[offset + i] = char(patch.value >> (8 * i));
      placed = true;
    }
    EXPECT_TRUE(placed) << "RVA " << patch.rva << " lies in no section's file data";
  }
  const std::string path = ScratchFolder() + "\\" + name + ".gau";
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

struct RejectCase {
  const char* name;
  const char* module;
  std::function<std::vector<Patch>(Records&)> patches;
  std::string message;  // what follows "PATH: "; "…" ends a prefix
};

void PrintTo(const RejectCase& c, std::ostream* out) { *out << c.name; }

const RejectCase kRejectCases[] = {
    {"gauge_list_outside", "vario10",
     [](Records& r) {
       return std::vector<Patch>{{r.Rva(&r.host().linkage()->gauges[0]), r.PastImage()}};
     },
     "Linkage.gauge list: points outside the module (0x…"},
    {"children_cycle", "altimeterkm",  // the km hand lists the dial as its child
     [](Records& r) {
       return std::vector<Patch>{{r.Rva(&r.Element(2)->children[0]), r.InFile(r.Element(0))}};
     },
     "NeedleElement #3.children: lists 0x…"},
    {"unknown_kind", "airspeed160",
     [](Records& r) { return std::vector<Patch>{{r.Rva(&r.Element(1)->kind), 9}}; },
     "Element #2.kind: is 9, not 0, 1, 3 or 6"},
    {"routine_in_data", "airbrakelever",
     [](Records& r) {
       return std::vector<Patch>{{r.Rva(&r.host().gauge()->update), r.InFile(r.host().gauge())}};
     },
     "GaugeHeader.UpdateRoutine: 0x…"},
    {"calibration_too_long", "vario10",
     [](Records& r) {
       auto* needle = reinterpret_cast<NeedleElement*>(r.Element(1));
       return std::vector<Patch>{{r.Rva(&needle->calibration_count), 300}};
     },
     "NeedleElement #2.calibration_count: is 300, more than 256"},
    {"unknown_bitmap", "airspeed160",
     [](Records& r) { return std::vector<Patch>{{r.Rva(&r.Element(0)->bitmap_id), 0x1234}}; },
     "StaticImageElement #1.bitmap_id: no bitmap 0x00001234 with language 1033 among the "
     "resources"},
};

// The error matches the expected message, or its prefix up to "…".
void ExpectMessage(const std::string& got, const std::string& path, const std::string& message) {
  const std::string want = path + ": " + message;
  const size_t ellipsis = want.find("…");
  if (ellipsis == std::string::npos)
    EXPECT_EQ(got, want);
  else
    EXPECT_EQ(got.substr(0, ellipsis), want.substr(0, ellipsis)) << "whole message: " << got;
  EXPECT_EQ(got.find('\n'), std::string::npos) << "one line: " << got;
}

// A copy of the case's module with its patches applied, named after the case
// and the test that uses it: CTest runs the tests of one case side by side.
std::string BrokenCopy(const RejectCase& c, const std::string& test) {
  std::vector<Patch> patches;
  {
    Records records(c.module);
    patches = c.patches(records);
  }
  return PatchedCopy(c.module, patches, std::string(c.module) + "_" + c.name + "_" + test);
}

class RejectTest : public ::testing::TestWithParam<RejectCase> {};

TEST_P(RejectTest, LoadRefusesTheModuleWithOneMessage) {
  const RejectCase& c = GetParam();
  const std::string path = BrokenCopy(c, "load");
  standin::Host host;
  std::string error;
  EXPECT_FALSE(host.Load(path, &error));
  ExpectMessage(error, path, c.message);
  EXPECT_EQ(host.module(), nullptr);
  EXPECT_TRUE(host.calls().empty()) << standin::Describe(host.calls());
  const std::string file_name = std::string(c.module) + "_" + c.name + "_load.gau";
  EXPECT_EQ(GetModuleHandleA(file_name.c_str()), nullptr) << "still loaded";
  DeleteFileA(path.c_str());
}

TEST_P(RejectTest, ConsoleProgramExitsWithTheMessage) {
  const RejectCase& c = GetParam();
  const std::string path = BrokenCopy(c, "console");
  const ProgramRun run = RunProgram(STANDIN_HOST_EXE, {path}, path);
  EXPECT_EQ(run.status, 1u) << run.err;
  EXPECT_EQ(run.out, "");
  ASSERT_EQ(run.err.substr(0, 14), "standin_host: ") << run.err;
  ASSERT_EQ(run.err.back(), '\n') << run.err;
  ExpectMessage(run.err.substr(14, run.err.size() - 15), path, c.message);
  DeleteFileA(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(BrokenRecords, RejectTest, ::testing::ValuesIn(kRejectCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NotAGauge, PlainLibraryIsRefused) {
  const std::string path = std::string(FIXTURE_DIR) + "/plain_library.dll";
  standin::Host host;
  std::string error;
  EXPECT_FALSE(host.Load(path, &error));
  EXPECT_EQ(error, path + ": not a gauge module: Exports.ImportTable: not exported by name");
  EXPECT_EQ(host.module(), nullptr);
}

TEST(NotAGauge, ProgramIsRefused) {
  standin::Host host;
  std::string error;
  EXPECT_FALSE(host.Load(STANDIN_HOST_EXE, &error));
  const std::string head = std::string(STANDIN_HOST_EXE) + ": not a gauge module: PE header.Characteristics: 0x";
  EXPECT_EQ(error.substr(0, head.size()), head) << error;
  EXPECT_NE(error.find(" does not mark the file as a DLL (0x2000)"), std::string::npos) << error;
}

// A mouse list is only known when the module installs it; one that does not
// check out is refused then, and nothing of it is hit-tested.
struct MouseListCase {
  const char* name;
  const char* module;
  size_t entry;                                   // 0-based
  std::function<uint32_t(Records&)> handler;      // new handler word, or null: kind 7
  std::string message;
};

void PrintTo(const MouseListCase& c, std::ostream* out) { *out << c.name; }

const MouseListCase kMouseListCases[] = {
    {"unknown_kind", "airbrakelever", 1, nullptr,
     "MouseRectsInstall: MouseRect #2.kind: is 7, not 0 to 3"},
    {"handler_in_data", "altimeterkm", 3,
     [](Records& r) { return r.InFile(r.host().gauge()); },
     "MouseRectsInstall: MouseRect #4.handler: 0x…"},
};

class MouseListTest : public ::testing::TestWithParam<MouseListCase> {};

TEST_P(MouseListTest, InstallRefusesTheList) {
  const MouseListCase& c = GetParam();
  std::vector<Patch> patches;
  {
    Records records(c.module);
    MouseRect* entry = &records.MouseList()[c.entry];
    if (c.handler)
      patches.push_back({records.Rva(&entry->handler), c.handler(records)});
    else
      patches.push_back({records.Rva(&entry->kind), 7});
  }
  const std::string path = PatchedCopy(c.module, patches, std::string(c.module) + "_list_" + c.name);
  standin::Host host;
  std::string error;
  ASSERT_TRUE(host.Load(path, &error)) << error;
  host.Install(0);
  host.Initialize();
  ASSERT_EQ(host.errors().size(), 1u);
  const std::string& got = host.errors()[0];
  const size_t ellipsis = c.message.find("…");
  EXPECT_EQ(got.substr(0, ellipsis), c.message.substr(0, ellipsis)) << "whole message: " << got;
  EXPECT_EQ(host.installed_mouse_rects(), nullptr);
  EXPECT_FALSE(host.mouse_rects_registered());
  EXPECT_EQ(host.installed_width_address(), nullptr);
  for (int x = 0; x < 300; x += 10)
    EXPECT_FALSE(host.Click(x, 280, 0x20000000).has_value()) << "x " << x;
  EXPECT_FALSE(host.faulted()) << host.fault();

  const ProgramRun run = RunProgram(STANDIN_HOST_EXE, {path}, path);
  EXPECT_EQ(run.status, 1u) << run.err;
  EXPECT_EQ(run.err, "standin_host: " + got + "\n");
  host.Unload();
  DeleteFileA(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(BrokenLists, MouseListTest, ::testing::ValuesIn(kMouseListCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The file is checked before LoadLibrary: a refused library's entry
// routine never runs. The fixture's entry routine writes "<path>.ran";
// loaded without the host, it does.
TEST(CheckBeforeLoading, RefusedLibraryNeverRuns) {
  const std::string path = ScratchFolder() + "\\entry_writes_file.dll";
  const std::string mark = path + ".ran";
  ASSERT_TRUE(CopyFileA((std::string(FIXTURE_DIR) + "/entry_writes_file.dll").c_str(), path.c_str(),
                        FALSE));
  DeleteFileA(mark.c_str());
  standin::Host host;
  std::string error;
  EXPECT_FALSE(host.Load(path, &error));
  EXPECT_EQ(error, path + ": not a gauge module: Exports.ImportTable: not exported by name");
  EXPECT_EQ(GetFileAttributesA(mark.c_str()), INVALID_FILE_ATTRIBUTES) << "its entry routine ran";
  EXPECT_EQ(GetModuleHandleA("entry_writes_file.dll"), nullptr) << "still loaded";

  HMODULE loaded = LoadLibraryA(path.c_str());
  ASSERT_NE(loaded, nullptr);
  EXPECT_NE(GetFileAttributesA(mark.c_str()), INVALID_FILE_ATTRIBUTES)
      << "the fixture's entry routine writes nothing, so the test above shows nothing";
  FreeLibrary(loaded);
  DeleteFileA(mark.c_str());
  DeleteFileA(path.c_str());
}

// A gauge whose records check out but whose entry routine faults inside
// LoadLibrary: the guard around loading reports it.
TEST(CheckBeforeLoading, FaultInTheEntryRoutineIsReported) {
  const std::string path = std::string(FIXTURE_DIR) + "/faulting_entry_gauge.gau";
  standin::Host host;
  std::string error;
  EXPECT_FALSE(host.Load(path, &error));
  const std::string head = path + ": entry routine: access violation reading 0x00000004 at 0x";
  EXPECT_EQ(error.substr(0, head.size()), head) << "got: " << error;
  EXPECT_EQ(host.module(), nullptr);
}

// What is wrong with a file that cannot be a module, in one line.
TEST(CheckBeforeLoading, FilesThatAreNoModuleAreNamedForWhatTheyAre) {
  const std::string folder = ScratchFolder();
  const std::string text = folder + "\\notes.gau";
  std::ofstream(text) << "not a library\n";
  const std::string held = folder + "\\held.gau";
  CopyFileA(ModulePath("vario10").c_str(), held.c_str(), FALSE);
  // Opened here without sharing, so nobody else can read it meanwhile.
  HANDLE holder = CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  const struct {
    std::string path, message;
  } cases[] = {
      {folder + "\\none.gau", "no such file"},
      {folder + "\\no_folder\\none.gau", "no such file"},
      {folder, "is a folder, not a gauge module"},
      {held, "cannot be read (another program holds it open)"},
      {text, "cannot be loaded: not a 32-bit Windows library ("},
  };
  for (const auto& c : cases) {
    standin::Host host;
    std::string error;
    EXPECT_FALSE(host.Load(c.path, &error)) << c.path;
    const std::string want = c.path + ": " + c.message;
    EXPECT_EQ(error.substr(0, want.size()), want) << "got: " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
  CloseHandle(holder);
  DeleteFileA(held.c_str());
  DeleteFileA(text.c_str());
}

// Paths are UTF-8: names beyond ASCII load, and a message names them as
// given.
TEST(CheckBeforeLoading, PathsBeyondAsciiLoad) {
  const std::string folder = ScratchFolder() + "\\Höhe_ü_高度";
  auto wide = [](const std::string& text) {
    std::wstring result(text.size(), L'\0');
    result.resize(MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), result.data(),
                                      int(result.size())));
    return result;
  };
  CreateDirectoryW(wide(folder).c_str(), nullptr);
  const std::string path = folder + "\\variómetro.gau";
  ASSERT_TRUE(CopyFileW(wide(ModulePath("vario10")).c_str(), wide(path).c_str(), FALSE));
  {
    standin::Host host;
    std::string error;
    EXPECT_TRUE(host.Load(path, &error)) << error;
    host.Install(0);
    host.Initialize();
    EXPECT_NE(host.installed_mouse_rects(), nullptr);
    ExpectNothingRefused(host);
    EXPECT_FALSE(host.Load(folder + "\\ausente_不在.gau", &error));
    EXPECT_EQ(error, folder + "\\ausente_不在.gau: no such file");
  }
  DeleteFileW(wide(path).c_str());
  RemoveDirectoryW(wide(folder).c_str());
}

// The four modules as built pass both checks.
TEST(WellFormed, BuiltModulesLoadAndInstallWithoutComplaint) {
  for (const char* module : {"vario10", "altimeterkm", "airbrakelever", "airspeed160"}) {
    standin::Host host;
    std::string error;
    ASSERT_TRUE(host.Load(ModulePath(module), &error)) << error;
    host.Install(0);
    host.Initialize();
    EXPECT_NE(host.installed_mouse_rects(), nullptr) << module;
    ExpectNothingRefused(host, module);
  }
}

}  // namespace
}  // namespace gauge_test
