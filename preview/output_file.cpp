#include "preview/output_file.h"

#include <windows.h>

#include "compositor/png.h"
#include "preview/interrupt.h"
#include "preview/windows_errors.h"
#include "standin_host/native_path.h"

namespace preview {

namespace {

std::wstring CurrentFolder() {
  const DWORD size = GetCurrentDirectoryW(0, nullptr);
  std::wstring folder(size, L'\0');
  folder.resize(GetCurrentDirectoryW(size, folder.data()));
  return folder;
}

// Deleted when it goes out of scope unless it was renamed into place.
struct TempFile {
  std::wstring path;
  bool renamed = false;
  ~TempFile() {
    if (!renamed) DeleteFileW(path.c_str());
  }
};

// The current folder, put back when it goes out of scope.
struct CurrentFolderKept {
  std::wstring folder = CurrentFolder();
  ~CurrentFolderKept() { SetCurrentDirectoryW(folder.c_str()); }
};

}  // namespace

void Outputs::AddInput(const std::string& shown) {
  const std::wstring path = standin::NativeWidePath(shown);
  inputs_.push_back({shown, path, IdentityOf(path)});
}

std::optional<Failure> Outputs::Check(const std::string& shown, bool absent) const {
  const std::wstring path = standin::NativeWidePath(shown);
  auto names_input = [&](const Input& input) {
    return Failure{shown + ": is the input " + input.shown + ", which is never overwritten", 2};
  };
  for (const Input& input : inputs_)
    if (SamePath(path, input.path)) return names_input(input);
  if (absent) return std::nullopt;
  // Looking up a name that is not there costs a search of the whole folder
  // under Wine, which is why a caller that knows may skip it.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return Failure{shown + ": is a folder; give a file name to write", 2};
  const std::optional<FileIdentity> identity = exists ? IdentityOf(path) : std::nullopt;
  for (const Input& input : inputs_)
    if (identity && identity == input.identity) return names_input(input);
  const DWORD folder = GetFileAttributesW(FolderOf(path).c_str());
  if (folder == INVALID_FILE_ATTRIBUTES || !(folder & FILE_ATTRIBUTE_DIRECTORY))
    return Failure{shown + ": its folder does not exist", 2};
  return std::nullopt;
}

std::optional<Failure> Outputs::Write(const draw::Canvas& picture, const std::string& shown,
                                      bool absent, draw::PngCompression compression) const {
  if (auto failure = Check(shown, absent)) return failure;
  const std::wstring path = standin::NativeWidePath(shown);
  const std::wstring folder = FolderOf(path);
  static unsigned serial = 0;
  const std::string temp_name = "~gauge_preview_" + std::to_string(GetCurrentProcessId()) + "_" +
                                std::to_string(++serial) + ".tmp";
  TempFile temp{folder + L"\\" + std::wstring(temp_name.begin(), temp_name.end())};
  std::string error;
  bool written = false;
  {
    // The PNG writer takes a narrow path, which cannot carry every folder
    // name; it is given the temporary file's plain ASCII name inside the
    // folder instead.
    CurrentFolderKept kept;
    if (!SetCurrentDirectoryW(folder.c_str()))
      return Failure{shown + ": cannot be written (its folder cannot be entered: " +
                     WindowsErrorWords(GetLastError()) + ")"};
    written = draw::WritePng(picture, temp_name, &error, compression);
  }
  if (!written) {
    if (error.rfind(temp_name, 0) == 0) error.erase(0, temp_name.size());
    return Failure{shown + error};
  }
  // Ctrl-C while it was written: the temporary file goes, nothing is replaced.
  if (auto failure = InterruptFailure()) return failure;
  if (!MoveFileExW(temp.path.c_str(), path.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return Failure{shown + ": cannot be replaced (" + WindowsErrorWords(GetLastError()) + ")"};
  temp.renamed = true;
  return std::nullopt;
}

std::optional<Failure> Outputs::Remove(const std::string& shown) const {
  if (auto failure = Check(shown)) return failure;
  if (!DeleteFileW(standin::NativeWidePath(shown).c_str()) &&
      GetLastError() != ERROR_FILE_NOT_FOUND)
    return Failure{shown + ": left by an earlier run and cannot be removed (" +
                   WindowsErrorWords(GetLastError()) + ")"};
  return std::nullopt;
}

}  // namespace preview
