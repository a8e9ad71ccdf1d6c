// Mapping a PE file as the loader would, and reading the PE facts of a
// mapped image.
#include <cstring>

#include "module_checker/module_checker.h"
#include "module_checker/pe_reader.h"

namespace module_check {

std::optional<std::vector<uint8_t>> MapPeFile(const uint8_t* bytes, size_t size, uint32_t* base,
                                              std::string* error) {
  const pe::Bytes file(bytes, size);
  auto headers = pe::ParseHeaders(file, error);
  if (!headers) return std::nullopt;
  auto fail = [&](const std::string& message) -> std::optional<std::vector<uint8_t>> {
    if (error) *error = message;
    return std::nullopt;
  };
  if (headers->size_of_image == 0 || headers->size_of_image > kMaxImageSize) {
    return fail("SizeOfImage " + pe::Hex(headers->size_of_image) + " is 0 or above " +
                pe::Hex(kMaxImageSize));
  }
  if (static_cast<uint64_t>(headers->image_base) + headers->size_of_image > 0x100000000ull) {
    return fail("image at " + pe::Hex(headers->image_base) + " runs past the 4 GiB address space");
  }
  if (headers->size_of_headers > headers->size_of_image || !file.Has(0, headers->size_of_headers)) {
    return fail("SizeOfHeaders " + pe::Hex(headers->size_of_headers) +
                " exceeds the file or the image");
  }
  std::vector<uint8_t> image(headers->size_of_image, 0);
  std::memcpy(image.data(), bytes, headers->size_of_headers);
  for (const pe::Section& section : headers->sections) {
    // The loader copies the raw data, cut at the section's virtual size.
    const uint32_t count = section.raw_size < section.Extent() ? section.raw_size : section.Extent();
    if (count == 0) continue;
    if (!file.Has(section.raw_offset, count)) {
      return fail("data of section " + section.name + " runs past the end of the file");
    }
    // ParseHeaders has placed every section inside SizeOfImage.
    std::memcpy(image.data() + section.rva, bytes + section.raw_offset, count);
  }
  *base = headers->image_base;
  return image;
}

std::optional<PeInfo> ReadPeInfo(const Image& image, std::string* error) {
  const pe::Bytes bytes(image.data, image.size);
  auto headers = pe::ParseHeaders(bytes, error);
  if (!headers) return std::nullopt;
  PeInfo info{};
  info.machine = headers->machine;
  info.characteristics = headers->characteristics;
  info.dll_characteristics = headers->dll_characteristics;
  info.image_base = headers->image_base;
  info.size_of_image = headers->size_of_image;
  info.entry_point = headers->entry_point;
  info.os_major = headers->os_major;
  info.os_minor = headers->os_minor;
  info.subsystem_major = headers->subsystem_major;
  info.subsystem_minor = headers->subsystem_minor;
  info.subsystem = headers->subsystem;
  for (const pe::Section& s : headers->sections) {
    info.sections.push_back({s.name, s.rva, s.virtual_size, s.characteristics,
                             (s.characteristics & pe::kScnRead) != 0, s.Writable(), s.Executable(),
                             s.InitialisedSize()});
  }
  info.has_tls = headers->directories[pe::kDirTls].Present();
  info.has_relocations = headers->directories[pe::kDirRelocation].Present();

  if (headers->directories[pe::kDirExport].Present()) {
    auto exports = pe::ReadExports(bytes, *headers, error);
    if (!exports) return std::nullopt;
    info.export_name = exports->library_name;
    for (const pe::Export& e : exports->entries) {
      const pe::Section* section = headers->SectionHolding(e.rva, 1);
      info.exports.push_back({e.name, e.ordinal, e.rva, !(section && section->Executable()),
                              section ? section->name : std::string()});
    }
  }
  auto imports = pe::ReadImports(bytes, *headers, error);
  if (!imports) return std::nullopt;
  info.imports = std::move(*imports);
  auto resources = pe::ReadResources(bytes, *headers, error);
  if (!resources) return std::nullopt;
  info.resources = std::move(*resources);
  return info;
}

}  // namespace module_check
