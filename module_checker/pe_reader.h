// Bounds-checked reading of PE headers, exports, imports and resources from
// a byte image. Everything here works on offsets into a byte span, never on
// pointers into it, and refuses any structure that does not fit.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "module_checker/module_checker.h"

namespace module_check::pe {

inline constexpr uint16_t kMachineI386 = 0x14C;
inline constexpr uint16_t kOptionalMagicPe32 = 0x10B;
inline constexpr uint32_t kScnCode = 0x00000020;
inline constexpr uint32_t kScnExecute = 0x20000000;
inline constexpr uint32_t kScnRead = 0x40000000;
inline constexpr uint32_t kScnWrite = 0x80000000;
inline constexpr uint32_t kDirExport = 0;
inline constexpr uint32_t kDirImport = 1;
inline constexpr uint32_t kDirResource = 2;
inline constexpr uint32_t kDirRelocation = 5;
inline constexpr uint32_t kDirTls = 9;
inline constexpr uint32_t kResourceBitmap = 2;
inline constexpr uint32_t kMaxSections = 96;

// A read-only span of bytes; every read states its offset and is checked.
class Bytes {
 public:
  Bytes(const uint8_t* data, uint64_t size) : data_(data), size_(size) {}
  uint64_t size() const { return size_; }
  bool Has(uint64_t offset, uint64_t length) const {
    return offset <= size_ && length <= size_ - offset;
  }
  // Reads give 0 outside the span; callers test Has first.
  uint8_t U8(uint64_t offset) const { return Has(offset, 1) ? data_[offset] : 0; }
  uint16_t U16(uint64_t offset) const;
  uint32_t U32(uint64_t offset) const;
  uint64_t U64(uint64_t offset) const;
  // A zero-terminated string of at most max_length bytes starting at offset.
  std::optional<std::string> CString(uint64_t offset, uint32_t max_length) const;
  const uint8_t* At(uint64_t offset) const { return data_ + offset; }

 private:
  const uint8_t* data_;
  uint64_t size_;
};

struct Section {
  std::string name;
  uint32_t rva;
  uint32_t virtual_size;
  uint32_t raw_size;
  uint32_t raw_offset;
  uint32_t characteristics;
  // Bytes the section takes in the image: its virtual size, or its raw size
  // when the virtual size is 0.
  uint32_t Extent() const { return virtual_size != 0 ? virtual_size : raw_size; }
  // Bytes at the section's start that the file supplies; the rest of its
  // extent, and the page padding beyond, only reads as zeros.
  uint32_t InitialisedSize() const { return raw_size < Extent() ? raw_size : Extent(); }
  bool Executable() const { return (characteristics & (kScnExecute | kScnCode)) != 0; }
  bool Writable() const { return (characteristics & kScnWrite) != 0; }
};

struct Directory {
  uint32_t rva = 0;
  uint32_t size = 0;
  bool Present() const { return rva != 0 && size != 0; }
};

struct Headers {
  uint16_t machine = 0;
  uint16_t characteristics = 0;
  uint32_t entry_point = 0;
  uint32_t image_base = 0;
  uint32_t section_alignment = 0;
  uint32_t file_alignment = 0;
  uint16_t os_major = 0, os_minor = 0, subsystem_major = 0, subsystem_minor = 0;
  uint32_t size_of_image = 0;
  uint32_t size_of_headers = 0;
  uint16_t subsystem = 0;
  uint16_t dll_characteristics = 0;
  std::array<Directory, 16> directories{};
  std::vector<Section> sections;

  // The section whose extent holds all of [rva, rva + length), if any.
  const Section* SectionHolding(uint64_t rva, uint64_t length) const;
};

// Parses the DOS, COFF, optional and section headers at the start of
// `bytes` (a file or a mapped image: both start with the same headers).
std::optional<Headers> ParseHeaders(const Bytes& bytes, std::string* error);

struct Export {
  std::string name;
  uint32_t ordinal;
  uint32_t rva;
};

struct Exports {
  std::string library_name;
  std::vector<Export> entries;
};

// The rest read a mapped image: directory RVAs are offsets into `image`.
std::optional<Exports> ReadExports(const Bytes& image, const Headers& headers, std::string* error);
std::optional<std::vector<PeImport>> ReadImports(const Bytes& image, const Headers& headers,
                                                 std::string* error);
std::optional<std::vector<PeResource>> ReadResources(const Bytes& image, const Headers& headers,
                                                     std::string* error);

std::string Hex(uint32_t value);

}  // namespace module_check::pe
