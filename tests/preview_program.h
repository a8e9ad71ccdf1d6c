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
  void TearDown() override { RemoveTree(folder_); }
  std::string File(const std::string& name) { return folder_ + "\\" + name; }
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(File(name), std::ios::binary) << text;
    return File(name);
  }
  static std::string Module(const char* name) { return gauge_test::ModulePath(name); }

  Outcome Preview(const std::vector<std::string>& args) {
    return gauge_test::RunProgram(GAUGE_PREVIEW_EXE, args, File("run"));
  }

  std::string folder_;

 private:
  static void RemoveTree(const std::string& folder) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
          RemoveTree(folder + "\\" + name);
        else
          DeleteFileA((folder + "\\" + name).c_str());
      } while (FindNextFileA(search, &found));
      FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
  }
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
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace preview_test
