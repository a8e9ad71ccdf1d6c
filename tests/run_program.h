// Runs a console program of the build under Wine from a test and collects
// its exit status, what it wrote (with plain line ends) and the most memory
// it held. Arguments are UTF-8 and reach the program as wide strings, each
// quoted so that it arrives exactly as given (spaces, quotes, empty).
#pragma once

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "standin_host/native_path.h"

namespace gauge_test {

struct ProgramRun {
  DWORD status = 0;
  std::string out, err;
  size_t peak_memory = 0;  // bytes: the most private memory it held (read every 5 ms)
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

inline std::wstring WideText(const std::string& utf8) {
  std::wstring wide(utf8.size() + 1, L'\0');
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(),
                                    int(wide.size()));
  wide.resize(n > 0 ? size_t(n) : 0);
  return wide;
}

// One argument quoted the way the C runtime splits a command line back.
inline std::wstring QuotedArgument(const std::wstring& arg) {
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

// Runs program with args; its output goes through files next to `scratch`.
inline ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                             const std::string& scratch) {
  std::wstring command = QuotedArgument(WideText(DosPath(program)));
  for (const std::string& arg : args) command += L" " + QuotedArgument(WideText(arg));
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const std::string out_path = scratch + ".out", err_path = scratch + ".err";
  HANDLE out = CreateFileA(out_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                           CREATE_ALWAYS, 0, nullptr);
  HANDLE err = CreateFileA(err_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                           CREATE_ALWAYS, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  ProgramRun run;
  std::vector<wchar_t> line(command.begin(), command.end());
  line.push_back(L'\0');
  if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                     &process)) {
    // The system keeps no figures of a process that has ended, so the
    // program's memory is read while it runs.
    do {
      PROCESS_MEMORY_COUNTERS memory{};
      if (GetProcessMemoryInfo(process.hProcess, &memory, sizeof memory))
        run.peak_memory = std::max(run.peak_memory, size_t(memory.PeakPagefileUsage));
    } while (WaitForSingleObject(process.hProcess, 5) == WAIT_TIMEOUT);
    GetExitCodeProcess(process.hProcess, &run.status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  } else {
    run.status = DWORD(-1);
    run.err = "cannot start " + DosPath(program);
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
