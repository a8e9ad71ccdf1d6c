// Runs a console program of the build under Wine from a test and collects
// its exit status and what it wrote (with plain line ends).
#pragma once

#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "standin_host/native_path.h"

namespace gauge_test {

struct ProgramRun {
  DWORD status = 0;
  std::string out, err;
};

// A Unix path as Wine's DOS path; other paths as they are.
inline std::string DosPath(const std::string& path) { return standin::NativePath(path); }

// Console text with Windows line ends turned into plain ones.
inline std::string PlainLines(std::string text) {
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) plain += text[i];
  return plain;
}

inline std::string ReadFileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Runs program with args; its output goes through files next to `scratch`.
inline ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                             const std::string& scratch) {
  std::string command = "\"" + DosPath(program) + "\"";
  for (const std::string& arg : args) command += " \"" + arg + "\"";
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const std::string out_path = scratch + ".out", err_path = scratch + ".err";
  HANDLE out = CreateFileA(out_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                           CREATE_ALWAYS, 0, nullptr);
  HANDLE err = CreateFileA(err_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                           CREATE_ALWAYS, 0, nullptr);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  ProgramRun run;
  std::vector<char> line(command.begin(), command.end());
  line.push_back('\0');
  if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                     &process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &run.status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  } else {
    run.status = DWORD(-1);
    run.err = "cannot start " + command;
  }
  CloseHandle(out);
  CloseHandle(err);
  run.out = PlainLines(ReadFileText(out_path));
  run.err += PlainLines(ReadFileText(err_path));
  DeleteFileA(out_path.c_str());
  DeleteFileA(err_path.c_str());
  return run;
}

}  // namespace gauge_test
