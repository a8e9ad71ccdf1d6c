// Module checker: decides, from a gauge module's bytes alone, whether the
// host can safely follow every record the module hands it.
//
// The host trusts a module's records completely: it reads Linkage, walks to
// the GaugeHeader, the element tree, the calibration tables and the failure
// lists, and later calls the routines they name. A single bad pointer there
// crashes the host, far from the module that caused it. The stand-in host
// therefore runs CheckModule on every module after LoadLibrary and before it
// calls anything in it, and CheckMouseRects on every mouse list a module
// installs.
//
// How to call it:
//   Image image{bytes, size, base};          // bytes[i] is the byte at base + i
//   if (auto problem = module_check::CheckModule(image))
//     report(problem->Message());            // "Linkage.gauge list: ..."
//
// Guarantees:
// - Plain C++ over a byte image: no Windows API, no 32-bit record structs,
//   every read is bounds-checked, all address arithmetic is done in 64 bits.
//   Any input, however malformed, gives an answer and never reads outside
//   [data, data + size).
// - Every record, list and string the host follows lies in the data a
//   section brings from the file (SizeOfRawData): zeros of a section's
//   uninitialised tail or page padding end no list and no string.
// - Every record, list and table lies at a multiple of 4, as every compiler
//   places them; strings may lie anywhere.
// - Refuses a file whose COFF header does not mark it as a DLL.
// - Deterministic; no global state; the first problem found is reported.
// - MapPeFile lays a PE file out as the loader would at its preferred base,
//   without applying relocations, so the records' absolute pointers are valid
//   against the returned base. Images above kMaxImageSize are refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace module_check {

// A module as the loader laid it out: data[i] is the byte at address base + i.
struct Image {
  const uint8_t* data;
  uint32_t size;
  uint32_t base;
};

// One thing wrong with a module: which record, which field, what is wrong.
struct Problem {
  std::string record;  // "GaugeHeader", "NeedleElement #2", "MouseRect #4", ...
  std::string field;   // "children", "calibration_count", ...; may be empty
  std::string what;    // "points outside the module (0x00001234)"
  // "record.field: what", or "record: what" when there is no field.
  std::string Message() const;
};

// Limits past which a module is refused rather than followed.
inline constexpr uint32_t kMaxImageSize = 16u << 20;   // bytes of a mapped image
inline constexpr uint32_t kMaxTreeDepth = 16;          // element levels below the root
inline constexpr uint32_t kMaxElements = 256;          // elements in one tree
inline constexpr uint32_t kMaxChildren = 64;           // pointers in one children array
inline constexpr uint32_t kMaxFailureEntries = 64;     // entries before the all-zero one
inline constexpr uint32_t kMaxCalibrationPoints = 256;
inline constexpr uint32_t kMaxMouseRects = 256;        // entries before the end of list
inline constexpr uint32_t kMaxGauges = 16;             // GaugeHeaders in Linkage's list
inline constexpr uint32_t kMaxNameLength = 255;        // gauge name bytes before the zero
inline constexpr uint32_t kMaxBitmapSide = 4096;       // pixels of a bitmap's width or height

// Checks everything the host will follow before it calls anything in the
// module: exports, ImportTable, Linkage, every GaugeHeader, the element trees
// with their failure lists, calibration tables and callbacks, and every named
// bitmap. nullopt means well formed.
std::optional<Problem> CheckModule(const Image& image);

// Checks a mouse list that a module hands to MouseRectsInstall. The list is
// only known when the module installs it, so the host calls this then.
std::optional<Problem> CheckMouseRects(const Image& image, uint32_t list_address);

// Lays the PE file bytes[0, size) out the way the loader would, at its
// preferred base (stored in *base), without relocating. On any malformed
// header, returns nullopt and says why in *error.
std::optional<std::vector<uint8_t>> MapPeFile(const uint8_t* bytes, size_t size, uint32_t* base,
                                              std::string* error);

// PE facts of a mapped image, for tests.
struct PeSection {
  std::string name;
  uint32_t rva;
  uint32_t virtual_size;
  uint32_t characteristics;
  bool readable, writable, executable;
  uint32_t initialised_size;  // bytes at its start that the file supplies
};

struct PeExport {
  std::string name;  // empty when exported by ordinal only
  uint32_t ordinal;
  uint32_t rva;
  bool data;          // lies outside every executable section
  std::string section;  // name of the section holding it; empty if none
};

struct PeImport {
  std::string dll;
  std::vector<std::string> functions;  // "#n" for imports by ordinal
};

struct PeResource {
  uint32_t type;        // numeric type (2 bitmap, 16 version); 0 when named
  uint32_t id;          // numeric id; 0 when named
  uint32_t language;
  std::string type_name, id_name;  // names of named entries, else empty
  uint32_t rva;
  uint32_t size;
};

struct PeInfo {
  uint16_t machine;          // 0x14C for i386
  uint16_t characteristics;  // COFF characteristics (0x2000 = DLL)
  uint16_t dll_characteristics;
  uint32_t image_base, size_of_image, entry_point;
  uint16_t os_major, os_minor, subsystem_major, subsystem_minor, subsystem;
  std::vector<PeSection> sections;
  std::string export_name;  // the library name in the export directory
  std::vector<PeExport> exports;
  std::vector<PeImport> imports;
  bool has_tls;
  bool has_relocations;
  std::vector<PeResource> resources;
};

std::optional<PeInfo> ReadPeInfo(const Image& image, std::string* error);

}  // namespace module_check
