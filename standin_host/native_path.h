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

// The same for a path in UTF-8 (or, when it is no valid UTF-8, in the ANSI
// code page), as a full wide path that keeps every character (é, ü, CJK)
// for the wide file APIs.
inline std::wstring NativeWidePath(const std::string& utf8) {
  auto widen = [](const std::string& text) {
    std::wstring wide(text.size() + 1, L'\0');
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), int(text.size()),
                                wide.data(), int(wide.size()));
    if (n <= 0)
      n = MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), wide.data(),
                              int(wide.size()));
    wide.resize(n > 0 ? size_t(n) : 0);
    return wide;
  };
  std::wstring path = widen(utf8);
  if (!utf8.empty() && utf8[0] == '/') {
    using ToDos = WCHAR*(CDECL*)(LPCSTR);
    static auto to_dos = reinterpret_cast<ToDos>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_dos_file_name")));
    if (WCHAR* dos = to_dos ? to_dos(utf8.c_str()) : nullptr) {
      path = dos;
      HeapFree(GetProcessHeap(), 0, dos);
    }
  }
  if (path.empty()) return path;
  const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  const DWORD n = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (n == 0 || n >= size) return path;
  full.resize(n);
  return full;
}

}  // namespace standin
