// Runs the gauge_preview program as built from a test, in a scratch folder
// of the test's own, and reads back the PNG pictures it writes.
//
//   TEST_F(PreviewProgramTest, ...) {
//     const Outcome run = Preview({Module("vario10"), "-o", File("v.png")});
//     const Png png = ReadPng(File("v.png"));
//
// One test program includes this once (it carries stb_image).
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>

#include "tests/module_paths.h"
#include "tests/run_program.h"

namespace preview_test {

using Outcome = gauge_test::ProgramRun;

class PreviewProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    folder_ = std::string(temp) + "preview_cli_" + std::to_string(GetCurrentProcessId()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    CreateDirectoryA(folder_.c_str(), nullptr);
  }
  void TearDown() override { RemoveTree(gauge_test::WideText(folder_)); }
  static void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
          RemoveTree(folder + L"\\" + name);
        else
          DeleteFileW((folder + L"\\" + name).c_str());
      } while (FindNextFileW(search, &found));
      FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
  }
  // Names of the files in the test's folder (UTF-8), sorted.
  std::vector<std::string> Files(const std::string& pattern = "*") {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(gauge_test::WideText(File(pattern)).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      char name[MAX_PATH * 4];
      WideCharToMultiByte(CP_UTF8, 0, found.cFileName, -1, name, sizeof name, nullptr, nullptr);
      names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string File(const std::string& name) { return folder_ + "\\" + name; }
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(File(name), std::ios::binary) << text;
    return File(name);
  }
  static std::string Module(const char* name) { return gauge_test::ModulePath(name); }

  // A copy of a module as built under another name in the test's folder.
  std::string CopyOf(const char* module, const std::string& name) {
    CopyFileW(gauge_test::WideText(gauge_test::DosPath(Module(module))).c_str(),
              gauge_test::WideText(File(name)).c_str(), FALSE);
    return File(name);
  }

  Outcome Preview(const std::vector<std::string>& args) {
    return gauge_test::RunProgram(GAUGE_PREVIEW_EXE, args, File("run"));
  }

  std::string folder_;
};

struct Png {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;

  const unsigned char* At(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

inline Png ReadPng(const std::string& path) {
  Png png;
  int channels = 0;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return png;
  unsigned char* data = stbi_load_from_file(file, &png.width, &png.height, &channels, 4);
  std::fclose(file);
  if (data) png.rgba.assign(data, data + size_t(png.width) * png.height * 4);
  stbi_image_free(data);
  return png;
}

inline bool Exists(const std::string& path) {
  return GetFileAttributesW(gauge_test::WideText(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
  return text;
}

// Holds a file open with no sharing, so another program cannot read it.
struct Locked {
  explicit Locked(const std::string& path)
      : handle(CreateFileW(gauge_test::WideText(path).c_str(), GENERIC_READ, 0, nullptr,
                           OPEN_EXISTING, 0, nullptr)) {}
  ~Locked() { CloseHandle(handle); }
  HANDLE handle;
};

}  // namespace preview_test
