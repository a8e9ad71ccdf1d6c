#include "module_checker/pe_reader.h"

#include <cstdio>
#include <cstring>

namespace module_check::pe {
namespace {

// Offsets in the DOS, COFF and PE32 optional headers.
constexpr uint32_t kDosLfanew = 0x3C;
constexpr uint32_t kCoffSize = 20;
constexpr uint32_t kCoffMachine = 0;
constexpr uint32_t kCoffSections = 2;
constexpr uint32_t kCoffOptionalSize = 16;
constexpr uint32_t kCoffCharacteristics = 18;
constexpr uint32_t kOptMagic = 0;
constexpr uint32_t kOptEntryPoint = 16;
constexpr uint32_t kOptImageBase = 28;
constexpr uint32_t kOptSectionAlignment = 32;
constexpr uint32_t kOptFileAlignment = 36;
constexpr uint32_t kOptOsMajor = 40;
constexpr uint32_t kOptOsMinor = 42;
constexpr uint32_t kOptSubsystemMajor = 48;
constexpr uint32_t kOptSubsystemMinor = 50;
constexpr uint32_t kOptSizeOfImage = 56;
constexpr uint32_t kOptSizeOfHeaders = 60;
constexpr uint32_t kOptSubsystem = 68;
constexpr uint32_t kOptDllCharacteristics = 70;
constexpr uint32_t kOptDirectoryCount = 92;
constexpr uint32_t kOptDirectories = 96;
constexpr uint32_t kSectionHeaderSize = 40;

// Export directory.
constexpr uint32_t kExportDirSize = 40;
constexpr uint32_t kExportName = 12;
constexpr uint32_t kExportBase = 16;
constexpr uint32_t kExportFunctionCount = 20;
constexpr uint32_t kExportNameCount = 24;
constexpr uint32_t kExportFunctions = 28;
constexpr uint32_t kExportNames = 32;
constexpr uint32_t kExportOrdinals = 36;
constexpr uint32_t kMaxExports = 65536;

// Import descriptors.
constexpr uint32_t kImportDescriptorSize = 20;
constexpr uint32_t kImportLookup = 0;
constexpr uint32_t kImportName = 12;
constexpr uint32_t kImportAddresses = 16;
constexpr uint32_t kMaxImportDlls = 64;
constexpr uint32_t kMaxImportFunctions = 4096;

// Resource directory.
constexpr uint32_t kResDirSize = 16;
constexpr uint32_t kResNamedCount = 12;
constexpr uint32_t kResIdCount = 14;
constexpr uint32_t kResEntrySize = 8;
constexpr uint32_t kResDataEntrySize = 16;
constexpr uint32_t kResHighBit = 0x80000000;
constexpr uint32_t kMaxResourceEntries = 4096;

constexpr uint32_t kMaxSymbolName = 256;

bool Fail(std::string* error, const std::string& message) {
  if (error) *error = message;
  return false;
}

}  // namespace

uint16_t Bytes::U16(uint64_t offset) const {
  if (!Has(offset, 2)) return 0;
  return static_cast<uint16_t>(data_[offset] | data_[offset + 1] << 8);
}

uint32_t Bytes::U32(uint64_t offset) const {
  if (!Has(offset, 4)) return 0;
  return static_cast<uint32_t>(data_[offset]) | static_cast<uint32_t>(data_[offset + 1]) << 8 |
         static_cast<uint32_t>(data_[offset + 2]) << 16 |
         static_cast<uint32_t>(data_[offset + 3]) << 24;
}

uint64_t Bytes::U64(uint64_t offset) const {
  if (!Has(offset, 8)) return 0;
  return static_cast<uint64_t>(U32(offset)) | static_cast<uint64_t>(U32(offset + 4)) << 32;
}

std::optional<std::string> Bytes::CString(uint64_t offset, uint32_t max_length) const {
  std::string text;
  for (uint64_t i = 0; i <= max_length; ++i) {
    if (!Has(offset + i, 1)) return std::nullopt;
    const char c = static_cast<char>(data_[offset + i]);
    if (c == '\0') return text;
    text.push_back(c);
  }
  return std::nullopt;
}

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
  return text;
}

const Section* Headers::SectionHolding(uint64_t rva, uint64_t length) const {
  for (const Section& section : sections) {
    const uint64_t begin = section.rva;
    const uint64_t end = begin + section.Extent();
    if (rva >= begin && rva < end && length <= end - rva) return &section;
  }
  return nullptr;
}

std::optional<Headers> ParseHeaders(const Bytes& bytes, std::string* error) {
  if (!bytes.Has(0, 64) || bytes.U8(0) != 'M' || bytes.U8(1) != 'Z') {
    Fail(error, "no DOS header (MZ)");
    return std::nullopt;
  }
  const uint64_t pe = bytes.U32(kDosLfanew);
  if (!bytes.Has(pe, 4 + kCoffSize) || bytes.U32(pe) != 0x00004550) {
    Fail(error, "no PE signature at e_lfanew " + Hex(static_cast<uint32_t>(pe)));
    return std::nullopt;
  }
  const uint64_t coff = pe + 4;
  Headers h;
  h.machine = bytes.U16(coff + kCoffMachine);
  h.characteristics = bytes.U16(coff + kCoffCharacteristics);
  const uint32_t section_count = bytes.U16(coff + kCoffSections);
  const uint32_t optional_size = bytes.U16(coff + kCoffOptionalSize);
  const uint64_t opt = coff + kCoffSize;
  if (optional_size < kOptDirectories || !bytes.Has(opt, optional_size)) {
    Fail(error, "optional header of " + std::to_string(optional_size) + " bytes does not fit");
    return std::nullopt;
  }
  if (bytes.U16(opt + kOptMagic) != kOptionalMagicPe32) {
    Fail(error, "optional header magic " + Hex(bytes.U16(opt + kOptMagic)) + " is not PE32");
    return std::nullopt;
  }
  h.entry_point = bytes.U32(opt + kOptEntryPoint);
  h.image_base = bytes.U32(opt + kOptImageBase);
  h.section_alignment = bytes.U32(opt + kOptSectionAlignment);
  h.file_alignment = bytes.U32(opt + kOptFileAlignment);
  h.os_major = bytes.U16(opt + kOptOsMajor);
  h.os_minor = bytes.U16(opt + kOptOsMinor);
  h.subsystem_major = bytes.U16(opt + kOptSubsystemMajor);
  h.subsystem_minor = bytes.U16(opt + kOptSubsystemMinor);
  h.size_of_image = bytes.U32(opt + kOptSizeOfImage);
  h.size_of_headers = bytes.U32(opt + kOptSizeOfHeaders);
  h.subsystem = bytes.U16(opt + kOptSubsystem);
  h.dll_characteristics = bytes.U16(opt + kOptDllCharacteristics);
  const uint32_t directory_count = bytes.U32(opt + kOptDirectoryCount);
  const uint64_t directories_fit = (optional_size - kOptDirectories) / 8;
  if (directory_count > directories_fit) {
    Fail(error, std::to_string(directory_count) + " data directories do not fit the optional header");
    return std::nullopt;
  }
  for (uint32_t i = 0; i < directory_count && i < h.directories.size(); ++i) {
    h.directories[i].rva = bytes.U32(opt + kOptDirectories + 8 * i);
    h.directories[i].size = bytes.U32(opt + kOptDirectories + 8 * i + 4);
  }

  if (section_count > kMaxSections) {
    Fail(error, std::to_string(section_count) + " sections are too many");
    return std::nullopt;
  }
  const uint64_t table = opt + optional_size;
  if (!bytes.Has(table, static_cast<uint64_t>(section_count) * kSectionHeaderSize)) {
    Fail(error, "section table runs past the end");
    return std::nullopt;
  }
  uint64_t previous_end = 0;
  for (uint32_t i = 0; i < section_count; ++i) {
    const uint64_t at = table + static_cast<uint64_t>(i) * kSectionHeaderSize;
    Section s;
    for (uint32_t c = 0; c < 8 && bytes.U8(at + c) != 0; ++c) {
      s.name.push_back(static_cast<char>(bytes.U8(at + c)));
    }
    s.virtual_size = bytes.U32(at + 8);
    s.rva = bytes.U32(at + 12);
    s.raw_size = bytes.U32(at + 16);
    s.raw_offset = bytes.U32(at + 20);
    s.characteristics = bytes.U32(at + 36);
    const uint64_t end = static_cast<uint64_t>(s.rva) + s.Extent();
    if (end > h.size_of_image) {
      Fail(error, "section " + s.name + " of " + Hex(s.Extent()) + " bytes at RVA " + Hex(s.rva) +
                      " runs past SizeOfImage " + Hex(h.size_of_image));
      return std::nullopt;
    }
    if (s.rva < previous_end || s.rva < h.size_of_headers) {
      Fail(error, "section " + s.name + " at " + Hex(s.rva) + " overlaps what comes before it");
      return std::nullopt;
    }
    previous_end = end;
    h.sections.push_back(s);
  }
  return h;
}

std::optional<Exports> ReadExports(const Bytes& image, const Headers& headers,
                                   std::string* error) {
  const Directory dir = headers.directories[kDirExport];
  if (!dir.Present()) {
    Fail(error, "no export directory");
    return std::nullopt;
  }
  if (!image.Has(dir.rva, kExportDirSize)) {
    Fail(error, "export directory at " + Hex(dir.rva) + " lies outside the image");
    return std::nullopt;
  }
  Exports exports;
  auto library = image.CString(image.U32(dir.rva + kExportName), kMaxSymbolName);
  if (!library) {
    Fail(error, "export directory's library name is not a string inside the image");
    return std::nullopt;
  }
  exports.library_name = *library;
  const uint32_t base = image.U32(dir.rva + kExportBase);
  const uint32_t function_count = image.U32(dir.rva + kExportFunctionCount);
  const uint32_t name_count = image.U32(dir.rva + kExportNameCount);
  const uint32_t functions = image.U32(dir.rva + kExportFunctions);
  const uint32_t names = image.U32(dir.rva + kExportNames);
  const uint32_t ordinals = image.U32(dir.rva + kExportOrdinals);
  if (function_count > kMaxExports || name_count > kMaxExports) {
    Fail(error, "export directory lists " + std::to_string(function_count) + " functions and " +
                    std::to_string(name_count) + " names");
    return std::nullopt;
  }
  if (!image.Has(functions, 4ull * function_count) || !image.Has(names, 4ull * name_count) ||
      !image.Has(ordinals, 2ull * name_count)) {
    Fail(error, "export tables lie outside the image");
    return std::nullopt;
  }
  std::vector<std::string> function_names(function_count);
  for (uint32_t i = 0; i < name_count; ++i) {
    const uint32_t index = image.U16(ordinals + 2ull * i);
    if (index >= function_count) {
      Fail(error, "export name " + std::to_string(i) + " has ordinal index " +
                      std::to_string(index) + " of " + std::to_string(function_count));
      return std::nullopt;
    }
    auto name = image.CString(image.U32(names + 4ull * i), kMaxSymbolName);
    if (!name) {
      Fail(error, "export name " + std::to_string(i) + " is not a string inside the image");
      return std::nullopt;
    }
    function_names[index] = *name;
  }
  for (uint32_t i = 0; i < function_count; ++i) {
    const uint32_t rva = image.U32(functions + 4ull * i);
    if (rva == 0) continue;
    exports.entries.push_back({function_names[i], static_cast<uint32_t>(base + i), rva});
  }
  return exports;
}

std::optional<std::vector<PeImport>> ReadImports(const Bytes& image, const Headers& headers,
                                                 std::string* error) {
  std::vector<PeImport> imports;
  const Directory dir = headers.directories[kDirImport];
  if (!dir.Present()) return imports;
  for (uint32_t i = 0;; ++i) {
    if (i > kMaxImportDlls) {
      Fail(error, "import directory has no end within " + std::to_string(kMaxImportDlls) + " DLLs");
      return std::nullopt;
    }
    const uint64_t at = static_cast<uint64_t>(dir.rva) + static_cast<uint64_t>(i) * kImportDescriptorSize;
    if (!image.Has(at, kImportDescriptorSize)) {
      Fail(error, "import descriptor " + std::to_string(i) + " lies outside the image");
      return std::nullopt;
    }
    bool all_zero = true;
    for (uint32_t b = 0; b < kImportDescriptorSize; ++b) all_zero = all_zero && image.U8(at + b) == 0;
    if (all_zero) return imports;
    PeImport import;
    auto dll = image.CString(image.U32(at + kImportName), kMaxSymbolName);
    if (!dll) {
      Fail(error, "import descriptor " + std::to_string(i) + " has no DLL name inside the image");
      return std::nullopt;
    }
    import.dll = *dll;
    uint32_t thunks = image.U32(at + kImportLookup);
    if (thunks == 0) thunks = image.U32(at + kImportAddresses);
    for (uint32_t t = 0;; ++t) {
      const uint64_t entry = static_cast<uint64_t>(thunks) + 4ull * t;
      if (t > kMaxImportFunctions || !image.Has(entry, 4)) {
        Fail(error, "imports from " + import.dll + " have no end inside the image");
        return std::nullopt;
      }
      const uint32_t thunk = image.U32(entry);
      if (thunk == 0) break;
      if (thunk & 0x80000000u) {
        std::string by_ordinal = "#";
        by_ordinal += std::to_string(thunk & 0xFFFF);
        import.functions.push_back(by_ordinal);
        continue;
      }
      auto name = image.CString(static_cast<uint64_t>(thunk) + 2, kMaxSymbolName);
      if (!name) {
        Fail(error, "import " + std::to_string(t) + " from " + import.dll + " has no name inside the image");
        return std::nullopt;
      }
      import.functions.push_back(*name);
    }
    imports.push_back(std::move(import));
  }
}

namespace {

// Reads a resource directory entry's name: a numeric id, or a counted
// UTF-16 string (kept as its low bytes, which is all resource names here use).
bool ResourceName(const Bytes& image, uint64_t root, uint32_t name_field, uint32_t* id,
                  std::string* name) {
  *id = 0;
  name->clear();
  if (!(name_field & kResHighBit)) {
    *id = name_field;
    return true;
  }
  const uint64_t at = root + (name_field & ~kResHighBit);
  if (!image.Has(at, 2)) return false;
  const uint32_t length = image.U16(at);
  if (!image.Has(at + 2, 2ull * length)) return false;
  for (uint32_t i = 0; i < length; ++i) name->push_back(static_cast<char>(image.U16(at + 2 + 2ull * i)));
  return true;
}

struct ResourceWalk {
  const Bytes& image;
  uint64_t root;
  std::vector<PeResource>& out;
  uint32_t visited = 0;
  std::string error;

  // Walks the directory at `offset` (relative to root) at `level` 0, 1 or 2
  // (type, name, language).
  bool Directory(uint64_t offset, int level, PeResource partial) {
    const uint64_t at = root + offset;
    if (!image.Has(at, kResDirSize)) {
      error = "resource directory at " + Hex(static_cast<uint32_t>(at)) + " lies outside the image";
      return false;
    }
    const uint64_t count = static_cast<uint64_t>(image.U16(at + kResNamedCount)) + image.U16(at + kResIdCount);
    if (!image.Has(at + kResDirSize, count * kResEntrySize)) {
      error = "resource directory at " + Hex(static_cast<uint32_t>(at)) + " has entries outside the image";
      return false;
    }
    for (uint64_t i = 0; i < count; ++i) {
      if (++visited > kMaxResourceEntries) {
        error = "resource tree has more than " + std::to_string(kMaxResourceEntries) + " entries";
        return false;
      }
      const uint64_t entry = at + kResDirSize + i * kResEntrySize;
      const uint32_t name_field = image.U32(entry);
      const uint32_t target = image.U32(entry + 4);
      uint32_t id;
      std::string name;
      if (!ResourceName(image, root, name_field, &id, &name)) {
        error = "resource name at " + Hex(static_cast<uint32_t>(entry)) + " lies outside the image";
        return false;
      }
      PeResource next = partial;
      if (level == 0) {
        next.type = id;
        next.type_name = name;
      } else if (level == 1) {
        next.id = id;
        next.id_name = name;
      } else {
        next.language = id;
      }
      const bool subdirectory = (target & kResHighBit) != 0;
      if (level < 2) {
        if (!subdirectory) {
          error = "resource entry at " + Hex(static_cast<uint32_t>(entry)) + " should name a directory";
          return false;
        }
        if (!Directory(target & ~kResHighBit, level + 1, next)) return false;
        continue;
      }
      if (subdirectory) {
        error = "resource tree is deeper than type, name and language";
        return false;
      }
      const uint64_t data = root + target;
      if (!image.Has(data, kResDataEntrySize)) {
        error = "resource data entry at " + Hex(static_cast<uint32_t>(data)) + " lies outside the image";
        return false;
      }
      next.rva = image.U32(data);
      next.size = image.U32(data + 4);
      out.push_back(next);
    }
    return true;
  }
};

}  // namespace

std::optional<std::vector<PeResource>> ReadResources(const Bytes& image, const Headers& headers,
                                                     std::string* error) {
  std::vector<PeResource> resources;
  const Directory dir = headers.directories[kDirResource];
  if (!dir.Present()) return resources;
  ResourceWalk walk{image, dir.rva, resources, 0, {}};
  if (!walk.Directory(0, 0, PeResource{})) {
    Fail(error, walk.error);
    return std::nullopt;
  }
  return resources;
}

}  // namespace module_check::pe
