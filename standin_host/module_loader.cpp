#include "standin_host/module_loader.h"

#include "module_checker/module_checker.h"
#include "standin_host/native_path.h"

namespace standin {

namespace {

// SizeOfImage of a module as the loader mapped it; the loader has already
// accepted these headers.
uint32_t LoadedImageSize(HMODULE module) {
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(
      reinterpret_cast<const char*>(module) + dos->e_lfanew);
  return nt->OptionalHeader.SizeOfImage;
}

module_check::Image ImageOf(HMODULE module, uint32_t size) {
  return {reinterpret_cast<const uint8_t*>(module), size, uint32_t(uintptr_t(module))};
}

// Why LoadLibrary refused a file that the checker accepted.
std::string LoadFailure(DWORD code) {
  switch (code) {
    case ERROR_MOD_NOT_FOUND: return "a library it imports is missing";
    case ERROR_PROC_NOT_FOUND: return "a routine it imports is missing";
    case ERROR_BAD_EXE_FORMAT: return "not a 32-bit Windows library";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return "out of memory";
    default: return "Windows error " + std::to_string(code);
  }
}

// Larger files are refused before they are read: no gauge comes close.
constexpr uint64_t kMaxModuleFileSize = module_check::kMaxImageSize;

// The whole file, or false with one message naming what is wrong with it.
bool ReadModuleFile(const std::string& path, const std::wstring& native, std::string* bytes,
                    std::string* error) {
  const DWORD attributes = GetFileAttributesW(native.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD code = GetLastError();
    *error = path + (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ||
                             code == ERROR_INVALID_NAME
                         ? ": no such file"
                         : ": cannot be read (Windows error " + std::to_string(code) + ")");
    return false;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    *error = path + ": is a folder, not a gauge module";
    return false;
  }
  HANDLE file = CreateFileW(native.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    *error = path + (code == ERROR_ACCESS_DENIED        ? ": cannot be read (access denied)"
                     : code == ERROR_SHARING_VIOLATION ? ": cannot be read (another program holds it open)"
                     : ": cannot be read (Windows error " + std::to_string(code) + ")");
    return false;
  }
  LARGE_INTEGER size{};
  bool read = GetFileSizeEx(file, &size);
  if (read && uint64_t(size.QuadPart) > kMaxModuleFileSize) {
    CloseHandle(file);
    *error = path + ": not a gauge module (" + std::to_string(size.QuadPart) +
             " bytes, more than " + std::to_string(kMaxModuleFileSize) + ")";
    return false;
  }
  bytes->assign(read ? size_t(size.QuadPart) : 0, '\0');
  DWORD got = 0;
  if (read && !bytes->empty())
    read = ReadFile(file, bytes->data(), DWORD(bytes->size()), &got, nullptr) && got == bytes->size();
  CloseHandle(file);
  if (!read) *error = path + ": cannot be read (Windows error " + std::to_string(GetLastError()) + ")";
  return read;
}

// The checker's verdict as the host reports it.
std::string Refusal(const std::string& path, const module_check::Problem& problem) {
  // A library without the two records is no gauge at all; say so first.
  const bool foreign = problem.record == "PE header" || problem.record == "Exports";
  return path + ": " + (foreign ? "not a gauge module: " : "") + problem.Message();
}

}  // namespace

bool LoadModule(const std::string& path, Host* host, LoadedModule* loaded, std::string* error) {
  const std::wstring native = NativeWidePath(path);
  // Nothing of the module runs, not even its entry routine, before its
  // file checks out as the loader will lay it out.
  std::string bytes;
  if (!ReadModuleFile(path, native, &bytes, error)) return false;
  uint32_t preferred_base = 0;
  std::string map_error;
  auto mapped = module_check::MapPeFile(reinterpret_cast<const uint8_t*>(bytes.data()),
                                        bytes.size(), &preferred_base, &map_error);
  if (!mapped) {
    *error = path + ": cannot be loaded: not a 32-bit Windows library (" + map_error + ")";
    return false;
  }
  if (auto problem = module_check::CheckModule(
          {mapped->data(), uint32_t(mapped->size()), preferred_base})) {
    *error = Refusal(path, *problem);
    return false;
  }
  mapped.reset();
  bytes.clear();

  // The entry routine runs inside LoadLibrary, under the fault guard.
  struct Loading {
    const wchar_t* path;
    HMODULE module;
  } loading{native.c_str(), nullptr};
  Fault fault;
  CallName call_name;  // "entry routine of x.gau" to the watchdog
  call_name.routine = [](const void*) { return std::string("entry routine"); };
  call_name.file = path.c_str();
  bool returned;
  {
    RunningModule running(host);
    returned = RunGuarded(
        [](void* opaque) {
          auto* loading = static_cast<Loading*>(opaque);
          loading->module = LoadLibraryW(loading->path);
        },
        &loading, &fault, &call_name);
  }
  if (!returned) {
    // The loader was left half-way; the library stays as it is.
    *error = path + ": entry routine: " + DescribeFault(fault) + " at " +
             DescribeAddress(fault.address);
    return false;
  }
  HMODULE module = loading.module;
  if (!module) {
    *error = path + ": cannot be loaded: " + LoadFailure(GetLastError());
    return false;
  }
  // Checked again as loaded, relocated, and before anything in it is
  // called or written.
  const uint32_t size = LoadedImageSize(module);
  if (auto problem = module_check::CheckModule(ImageOf(module, size))) {
    *error = Refusal(path, *problem);
    FreeLibrary(module);
    return false;
  }
  auto* imports = reinterpret_cast<ModuleImports*>(GetProcAddress(module, "ImportTable"));
  auto* linkage = reinterpret_cast<ModuleLinkage*>(GetProcAddress(module, "Linkage"));
  if (!imports || !linkage) {
    *error = path + ": not a gauge module (it does not export " +
             (imports ? "Linkage" : "ImportTable") + ")";
    FreeLibrary(module);
    return false;
  }
  *loaded = {module, size, imports, linkage};
  return true;
}

}  // namespace standin
