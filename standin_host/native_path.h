// Paths as the Windows side sees them: under Wine a Unix path becomes the
// DOS path of the same file; elsewhere, or for a relative path, the path
// stays as it is.
#pragma once

#include <windows.h>

#include <string>

namespace standin {

inline std::string NativePath(const std::string& path) {
  if (path.empty() || path[0] != '/') return path;
  using ToDos = WCHAR*(CDECL*)(LPCSTR);
  static auto to_dos = reinterpret_cast<ToDos>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_dos_file_name")));
  if (!to_dos) return path;
  WCHAR* wide = to_dos(path.c_str());
  if (!wide) return path;
  char narrow[MAX_PATH * 4];
  const int n = WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof narrow, nullptr, nullptr);
  HeapFree(GetProcessHeap(), 0, wide);
  return n > 0 ? std::string(narrow) : path;
}

}  // namespace standin
