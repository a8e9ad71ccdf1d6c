// Following a module's records the way the host follows them, with every
// read checked against the image first.
#include "module_checker/module_checker.h"

#include <cmath>
#include <cstring>

#include "frame/layout.h"
#include "module_checker/pe_reader.h"

namespace module_check {

std::string Problem::Message() const {
  if (field.empty()) return record + ": " + what;
  return record + "." + field + ": " + what;
}

namespace {

using pe::Hex;

constexpr uint32_t kImportEntrySize = 8;  // key, pointer
constexpr uint32_t kMaxImportEntries = 16;
constexpr uint32_t kGaugeListEntry = 4;
constexpr uint32_t kChildPointer = 4;
constexpr uint16_t kImageFileDll = 0x2000;  // COFF characteristics: the file is a DLL
// Every field of every record is 4-byte aligned, and compilers place the
// records so: a record elsewhere means a corrupted module.
constexpr uint32_t kRecordAlignment = 4;

// BITMAPINFOHEADER fields.
constexpr uint32_t kBiSize = 0;
constexpr uint32_t kBiWidth = 4;
constexpr uint32_t kBiHeight = 8;
constexpr uint32_t kBiPlanes = 12;
constexpr uint32_t kBiBitCount = 14;
constexpr uint32_t kBiCompression = 16;
constexpr uint32_t kBiSizeImage = 20;
constexpr uint32_t kBiClrUsed = 32;

const char* const kRoutineNames[] = {"QueryRoutine",  "InstallRoutine", "InitializeRoutine",
                                     "UpdateRoutine", "GenerateRoutine", "DrawRoutine",
                                     "DestroyRoutine"};

std::optional<Problem> Found(std::string record, std::string field, std::string what) {
  return Problem{std::move(record), std::move(field), std::move(what)};
}

// A pointer to a record, list or table must be a multiple of 4.
std::optional<Problem> Unaligned(const std::string& record, const std::string& field, uint64_t address,
                                 const std::string& what = "points") {
  if (address % kRecordAlignment == 0) return std::nullopt;
  return Found(record, field, what + " to " + Hex(static_cast<uint32_t>(address)) +
                                  ", not a multiple of 4 as every record is");
}

const char* KindName(uint32_t kind) {
  switch (kind) {
    case layout::kKindStaticImage: return "StaticImageElement";
    case layout::kKindNeedle: return "NeedleElement";
    case layout::kKindSlider: return "SliderElement";
    case layout::kKindSprite: return "SpriteElement";
    default: return "Element";
  }
}

uint32_t KindSize(uint32_t kind) {
  switch (kind) {
    case layout::kKindStaticImage: return layout::kStaticImageSize;
    case layout::kKindNeedle: return layout::kNeedleSize;
    case layout::kKindSlider: return layout::kSliderSize;
    case layout::kKindSprite: return layout::kSpriteSize;
    default: return 0;
  }
}

// The module seen through absolute addresses: every question about an
// address first turns it into an offset and checks it lies in the image.
class ModuleView {
 public:
  ModuleView(const Image& image, pe::Headers headers)
      : image_(image), bytes_(image.data, image.size), headers_(std::move(headers)) {}

  const pe::Bytes& bytes() const { return bytes_; }
  const pe::Headers& headers() const { return headers_; }
  uint32_t base() const { return image_.base; }

  // Whether [address, address + length) lies inside the image.
  bool Inside(uint64_t address, uint64_t length) const {
    return address >= image_.base && bytes_.Has(address - image_.base, length);
  }
  uint32_t Word(uint64_t address) const { return Inside(address, 4) ? bytes_.U32(address - image_.base) : 0; }
  uint8_t Byte(uint64_t address) const { return Inside(address, 1) ? bytes_.U8(address - image_.base) : 0; }
  double Float64(uint64_t address) const {
    const uint64_t bits = Inside(address, 8) ? bytes_.U64(address - image_.base) : 0;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

  const pe::Section* SectionHolding(uint64_t address, uint64_t length) const {
    if (address < image_.base) return nullptr;
    return headers_.SectionHolding(address - image_.base, length);
  }

  // A record, list or string of `length` bytes at `address`, already known
  // to lie in the image, must lie in the data one section brings from the
  // file: zeros in a section's uninitialised tail or page padding are no
  // end entry or terminator the module wrote.
  std::optional<Problem> InFileData(const std::string& record, const std::string& field,
                                    const std::string& what, uint64_t address, uint64_t length) const {
    const uint64_t rva = address - image_.base;
    const uint64_t alignment = headers_.section_alignment != 0 ? headers_.section_alignment : 1;
    for (const pe::Section& section : headers_.sections) {
      // The section's pages: its extent and the padding up to the next page.
      const uint64_t pages = (section.Extent() + alignment - 1) / alignment * alignment;
      if (rva < section.rva || rva >= section.rva + pages) continue;
      const uint64_t end = static_cast<uint64_t>(section.rva) + section.InitialisedSize();
      if (rva + length <= end) return std::nullopt;
      return Found(record, field, what + " of " + std::to_string(length) + " bytes at " +
                                      Hex(static_cast<uint32_t>(address)) + " runs past the end of section " +
                                      section.name + "'s initialised data at " +
                                      Hex(static_cast<uint32_t>(image_.base + end)));
    }
    return Found(record, field, what + " at " + Hex(static_cast<uint32_t>(address)) + " lies in no section");
  }

  // A pointer the host will follow to a record of `length` bytes (or to a
  // string, which may lie at any address).
  std::optional<Problem> Record(const std::string& record, const std::string& field,
                                uint32_t address, uint64_t length,
                                const std::string& what = "record") const {
    if (address == 0) return Found(record, field, "is null");
    if (what != "string") {
      if (auto p = Unaligned(record, field, address)) return p;
    }
    if (!Inside(address, length)) {
      return Found(record, field, "points outside the module (" + Hex(address) + ")");
    }
    return InFileData(record, field, what, address, length);
  }

  // As Record, and the record must lie in a writable section: the host
  // writes into it.
  std::optional<Problem> WritableRecord(const std::string& record, const std::string& field,
                                        uint32_t address, uint64_t length) const {
    if (auto p = Record(record, field, address, length)) return p;
    const pe::Section* section = SectionHolding(address, length);
    if (!section || !section->Writable()) {
      return Found(record, field,
                   "record at " + Hex(address) + " is not inside one writable section");
    }
    return std::nullopt;
  }

  // A routine the host will call.
  std::optional<Problem> Routine(const std::string& record, const std::string& field,
                                 uint32_t address, bool null_allowed) const {
    if (address == 0) {
      if (null_allowed) return std::nullopt;
      return Found(record, field, "is null");
    }
    const pe::Section* section = SectionHolding(address, 1);
    if (!section || !section->Executable() || !Inside(address, 1)) {
      return Found(record, field, Hex(address) + " is not inside an executable section");
    }
    return InFileData(record, field, "routine", address, 1);
  }

 private:
  Image image_;
  pe::Bytes bytes_;
  pe::Headers headers_;
};

class ModuleChecker {
 public:
  ModuleChecker(const ModuleView& view, const std::vector<PeResource>& resources)
      : view_(view), resources_(resources) {}

  std::optional<Problem> ImportTable(uint32_t address) const {
    const std::string record = "ImportTable";
    if (auto p = view_.WritableRecord("Exports", record, address, layout::kImportTableSize)) return p;
    const uint32_t key = view_.Word(address + layout::kImportKey);
    if (key != layout::kPanelServicesKey) {
      return Found(record, "key", "first key is " + Hex(key) + ", not the panel services key " +
                                      Hex(layout::kPanelServicesKey));
    }
    for (uint32_t i = 0;; ++i) {
      const uint64_t entry = static_cast<uint64_t>(address) + static_cast<uint64_t>(i) * kImportEntrySize;
      if (i >= kMaxImportEntries) {
        return Found(record, "end-of-list key",
                     "no all-zero entry within " + std::to_string(kMaxImportEntries) + " entries");
      }
      if (!view_.Inside(entry, kImportEntrySize)) {
        return Found(record, "end-of-list key", "no all-zero entry inside the module");
      }
      if (view_.Word(entry) == 0 && view_.Word(entry + 4) == 0) {
        return view_.InFileData(record, "end-of-list key", "list", address, (i + 1ull) * kImportEntrySize);
      }
    }
  }

  std::optional<Problem> Linkage(uint32_t address) {
    const std::string record = "Linkage";
    if (auto p = view_.Record("Exports", record, address, layout::kLinkageSize)) return p;
    if (auto p = view_.Routine(record, "ModuleInit", view_.Word(address + layout::kLinkageModuleInit), false)) return p;
    if (auto p = view_.Routine(record, "ModuleDeinit", view_.Word(address + layout::kLinkageModuleDeinit), false)) return p;
    uint32_t gauges = 0;
    for (uint32_t i = 0;; ++i) {
      const uint64_t entry = static_cast<uint64_t>(address) + layout::kLinkageGaugeList + i * kGaugeListEntry;
      if (!view_.Inside(entry, kGaugeListEntry)) {
        return Found(record, "gauge list", "has no null terminator inside the module");
      }
      const uint32_t gauge = view_.Word(entry);
      if (gauge == 0) {
        const uint64_t list = static_cast<uint64_t>(address) + layout::kLinkageGaugeList;
        if (auto p = view_.InFileData(record, "gauge list", "list", list, entry + kGaugeListEntry - list)) return p;
        break;
      }
      if (i >= kMaxGauges) {
        return Found(record, "gauge list", "lists more than " + std::to_string(kMaxGauges) + " gauges");
      }
      if (auto p = Unaligned(record, "gauge list", gauge)) return p;
      if (!view_.Inside(gauge, layout::kGaugeHeaderSize)) {
        return Found(record, "gauge list", "points outside the module (" + Hex(gauge) + ")");
      }
      ++gauges;
      if (auto p = GaugeHeader(gauge)) return p;
    }
    if (gauges == 0) return Found(record, "gauge list", "lists no gauge");
    return std::nullopt;
  }

 private:
  std::optional<Problem> GaugeHeader(uint32_t address) {
    const std::string record = "GaugeHeader";
    if (auto p = view_.InFileData(record, "", "record", address, layout::kGaugeHeaderSize)) return p;
    const uint32_t version = view_.Word(address + layout::kGaugeVersion);
    if (version != layout::kGaugeRecordVersion) {
      return Found(record, "version", "is " + std::to_string(version) + ", not " +
                                          std::to_string(layout::kGaugeRecordVersion));
    }
    const uint32_t name = view_.Word(address + layout::kGaugeName);
    if (auto p = view_.Record(record, "name", name, 1, "string")) return p;
    for (uint32_t i = 0;; ++i) {
      if (i > kMaxNameLength || !view_.Inside(static_cast<uint64_t>(name) + i, 1)) {
        return Found(record, "name", "has no terminating zero within " +
                                         std::to_string(kMaxNameLength + 1) + " bytes inside the module");
      }
      if (view_.Byte(static_cast<uint64_t>(name) + i) == 0) {
        if (auto p = view_.InFileData(record, "name", "string", name, i + 1ull)) return p;
        break;
      }
    }
    for (uint32_t i = 0; i < 7; ++i) {
      const uint32_t routine = view_.Word(address + layout::kGaugeQuery + 4 * i);
      if (auto p = view_.Routine(record, kRoutineNames[i], routine, false)) return p;
    }
    const uint32_t cell = view_.Word(address + layout::kGaugeElements);
    if (auto p = view_.Record(record, "elements", cell, 4)) return p;
    const uint32_t root = view_.Word(cell);
    if (root == 0) return Found(record, "elements", "cell " + Hex(cell) + " holds no root element");
    if (auto p = Unaligned(record, "elements", root, "root element points")) return p;
    if (!view_.Inside(root, layout::kElementHeaderSize)) {
      return Found(record, "elements", "root element " + Hex(root) + " lies outside the module");
    }
    const uint32_t root_kind = view_.Word(root + layout::kElementKind);
    if (root_kind != layout::kKindStaticImage) {
      return Found(record, "elements", "root element is of kind " + std::to_string(root_kind) +
                                           ", not a StaticImageElement");
    }
    gauge_ = address;
    return Element(root, 0);
  }

  std::optional<Problem> Element(uint32_t address, uint32_t depth) {
    const uint32_t number = static_cast<uint32_t>(visited_.size()) + 1;
    visited_.push_back(address);
    const uint32_t kind = view_.Word(address + layout::kElementKind);
    const std::string record = std::string(KindName(kind)) + " #" + std::to_string(number);
    const uint32_t size = KindSize(kind);
    if (size == 0) return Found(record, "kind", "is " + std::to_string(kind) + ", not 0, 1, 3 or 6");
    if (!view_.Inside(address, size)) {
      return Found(record, "", "record of " + std::to_string(size) + " bytes at " + Hex(address) +
                                   " runs outside the module");
    }
    if (auto p = view_.InFileData(record, "", "record", address, size)) return p;
    const pe::Section* section = view_.SectionHolding(address, size);
    if (!section || !section->Writable()) {
      return Found(record, "", "record at " + Hex(address) + " is not inside one writable section");
    }
    const uint32_t gauge = view_.Word(address + layout::kElementGauge);
    if (gauge != gauge_) {
      return Found(record, "gauge", "is " + Hex(gauge) + ", not its GaugeHeader " + Hex(gauge_));
    }
    if (auto p = Bitmap(record, view_.Word(address + layout::kElementBitmapId))) return p;
    if (auto p = Failures(record, view_.Word(address + layout::kElementFailures))) return p;
    if (auto p = KindFields(record, kind, address)) return p;
    return Children(record, view_.Word(address + layout::kElementChildren), depth);
  }

  std::optional<Problem> KindFields(const std::string& record, uint32_t kind, uint32_t address) const {
    auto callback = [&](const char* field, uint32_t offset, bool null_allowed) {
      return view_.Routine(record, field, view_.Word(address + offset), null_allowed);
    };
    switch (kind) {
      case layout::kKindNeedle:
        if (auto p = callback("source_callback", layout::kNeedleCallback, false)) return p;
        return Calibration(record, view_.Word(address + layout::kNeedleCalibration),
                           view_.Word(address + layout::kNeedleCalibrationCount));
      case layout::kKindSlider:
        if (auto p = callback("callback_x", layout::kSliderAxisX + layout::kAxisCallback, true)) return p;
        return callback("callback_y", layout::kSliderAxisY + layout::kAxisCallback, true);
      case layout::kKindSprite:
        if (auto p = callback("callback_x", layout::kSpriteAxisX + layout::kAxisCallback, true)) return p;
        if (auto p = callback("callback_y", layout::kSpriteAxisY + layout::kAxisCallback, true)) return p;
        return callback("callback_rotation", layout::kSpriteAxisRotation + layout::kAxisCallback, true);
      default:
        return std::nullopt;
    }
  }

  std::optional<Problem> Children(const std::string& record, uint32_t array, uint32_t depth) {
    if (array == 0) return std::nullopt;
    if (auto p = Unaligned(record, "children", array)) return p;
    if (!view_.Inside(array, kChildPointer)) {
      return Found(record, "children", "points outside the module (" + Hex(array) + ")");
    }
    if (depth >= kMaxTreeDepth) {
      return Found(record, "children", "tree is deeper than " + std::to_string(kMaxTreeDepth) + " levels");
    }
    // The whole array must end inside the module before any child is followed.
    uint32_t count = 0;
    for (;; ++count) {
      const uint64_t entry = static_cast<uint64_t>(array) + static_cast<uint64_t>(count) * kChildPointer;
      if (!view_.Inside(entry, kChildPointer)) {
        return Found(record, "children", "array has no null terminator inside the module");
      }
      if (view_.Word(entry) == 0) break;
      if (count >= kMaxChildren) {
        return Found(record, "children", "array holds more than " + std::to_string(kMaxChildren) + " elements");
      }
    }
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t child = view_.Word(static_cast<uint64_t>(array) + static_cast<uint64_t>(i) * kChildPointer);
      for (uint32_t seen : visited_) {
        if (seen == child) {
          return Found(record, "children", "lists " + Hex(child) + ", which the tree already holds");
        }
      }
      if (visited_.size() >= kMaxElements) {
        return Found(record, "children", "tree holds more than " + std::to_string(kMaxElements) + " elements");
      }
      if (auto p = Unaligned(record, "children", child, "element " + std::to_string(i) + " points")) return p;
      if (!view_.Inside(child, layout::kElementHeaderSize)) {
        return Found(record, "children", "element " + std::to_string(i) + " points outside the module (" +
                                             Hex(child) + ")");
      }
      if (auto p = Element(child, depth + 1)) return p;
    }
    return view_.InFileData(record, "children", "array", array, (count + 1ull) * kChildPointer);
  }

  std::optional<Problem> Failures(const std::string& record, uint32_t list) const {
    if (list == 0) return std::nullopt;
    if (auto p = Unaligned(record, "failures", list)) return p;
    if (!view_.Inside(list, layout::kFailureEntrySize)) {
      return Found(record, "failures", "points outside the module (" + Hex(list) + ")");
    }
    for (uint32_t i = 0;; ++i) {
      const uint64_t entry = static_cast<uint64_t>(list) + static_cast<uint64_t>(i) * layout::kFailureEntrySize;
      if (!view_.Inside(entry, layout::kFailureEntrySize)) {
        return Found(record, "failures", "list has no all-zero end entry inside the module");
      }
      if (view_.Word(entry) == 0 && view_.Word(entry + 4) == 0 && view_.Word(entry + 8) == 0) {
        return view_.InFileData(record, "failures", "list", list, (i + 1ull) * layout::kFailureEntrySize);
      }
      if (i >= kMaxFailureEntries) {
        return Found(record, "failures", "list has no all-zero end entry within " +
                                             std::to_string(kMaxFailureEntries) + " entries");
      }
    }
  }

  std::optional<Problem> Calibration(const std::string& record, uint32_t table, uint32_t count) const {
    if (count > kMaxCalibrationPoints) {
      return Found(record, "calibration_count", "is " + std::to_string(count) + ", more than " +
                                                    std::to_string(kMaxCalibrationPoints));
    }
    if ((table == 0) != (count == 0)) {
      return Found(record, "calibration", "is " + Hex(table) + " but calibration_count is " +
                                              std::to_string(count));
    }
    if (count == 0) return std::nullopt;
    if (auto p = Unaligned(record, "calibration", table)) return p;
    const uint64_t length = static_cast<uint64_t>(count) * layout::kCalibrationPointSize;
    if (!view_.Inside(table, length)) {
      return Found(record, "calibration", "table of " + std::to_string(count) + " entries at " +
                                              Hex(table) + " runs outside the module");
    }
    if (auto p = view_.InFileData(record, "calibration", "table", table, length)) return p;
    for (uint32_t i = 0; i < count; ++i) {
      const double value = view_.Float64(static_cast<uint64_t>(table) + i * layout::kCalibrationPointSize +
                                         layout::kCalibrationValue);
      if (!std::isfinite(value)) {
        return Found(record, "calibration", "entry " + std::to_string(i) + " has a value that is not finite");
      }
    }
    return std::nullopt;
  }

  // The bitmap an element names: a resource of language 1033 holding a
  // BITMAPINFOHEADER, its palette and its 8-bit rows, and nothing else.
  std::optional<Problem> Bitmap(const std::string& element, uint32_t id) const {
    const PeResource* found = nullptr;
    for (const PeResource& r : resources_) {
      if (r.type == pe::kResourceBitmap && r.type_name.empty() && r.id == id && r.id_name.empty() &&
          r.language == layout::kResourceLanguage) {
        found = &r;
        break;
      }
    }
    if (!found || id == 0) {
      return Found(element, "bitmap_id", "no bitmap " + Hex(id) + " with language 1033 among the resources");
    }
    const std::string record = "Bitmap " + Hex(id);
    const uint64_t at = static_cast<uint64_t>(view_.base()) + found->rva;
    if (!view_.Inside(at, found->size)) {
      return Found(record, "", "data of " + std::to_string(found->size) + " bytes at RVA " +
                                   Hex(found->rva) + " lies outside the module");
    }
    if (auto p = view_.InFileData(record, "", "data", at, found->size)) return p;
    if (found->size < layout::kBitmapInfoHeaderSize) {
      return Found(record, "", "is " + std::to_string(found->size) + " bytes, too short for its header");
    }
    const uint32_t header_size = view_.Word(at + kBiSize);
    const int32_t width = static_cast<int32_t>(view_.Word(at + kBiWidth));
    const int32_t height = static_cast<int32_t>(view_.Word(at + kBiHeight));
    const uint32_t planes = view_.Word(at + kBiPlanes) & 0xFFFF;
    const uint32_t bits = view_.Word(at + kBiBitCount) & 0xFFFF;
    const uint32_t compression = view_.Word(at + kBiCompression);
    const uint32_t image_size = view_.Word(at + kBiSizeImage);
    const uint32_t colours = view_.Word(at + kBiClrUsed);
    if (header_size != layout::kBitmapInfoHeaderSize) {
      return Found(record, "biSize", "is " + std::to_string(header_size) + ", not 40");
    }
    if (width <= 0 || width > static_cast<int32_t>(kMaxBitmapSide)) {
      return Found(record, "biWidth", "is " + std::to_string(width) + ", not 1 to " + std::to_string(kMaxBitmapSide));
    }
    if (height <= 0 || height > static_cast<int32_t>(kMaxBitmapSide)) {
      return Found(record, "biHeight", "is " + std::to_string(height) + ", not 1 to " + std::to_string(kMaxBitmapSide));
    }
    if (planes != 1) return Found(record, "biPlanes", "is " + std::to_string(planes) + ", not 1");
    if (bits != 8) return Found(record, "biBitCount", "is " + std::to_string(bits) + ", not 8");
    if (compression != 0) return Found(record, "biCompression", "is " + std::to_string(compression) + ", not 0");
    if (colours > layout::kPaletteEntries) {
      return Found(record, "biClrUsed", "is " + std::to_string(colours) + ", more than 256");
    }
    const uint64_t pixels = static_cast<uint64_t>(layout::BitmapStride(static_cast<uint32_t>(width))) *
                            static_cast<uint32_t>(height);
    if (image_size != 0 && image_size != pixels) {
      return Found(record, "biSizeImage", "is " + std::to_string(image_size) + ", not stride x height " +
                                              std::to_string(pixels));
    }
    const uint64_t palette = 4ull * (colours != 0 ? colours : layout::kPaletteEntries);
    const uint64_t expected = layout::kBitmapInfoHeaderSize + palette + pixels;
    if (found->size != expected) {
      return Found(record, "size", "resource is " + std::to_string(found->size) + " bytes; header, palette and " +
                                       std::to_string(width) + " x " + std::to_string(height) +
                                       " pixels take " + std::to_string(expected));
    }
    return std::nullopt;
  }

  const ModuleView& view_;
  const std::vector<PeResource>& resources_;
  uint32_t gauge_ = 0;
  std::vector<uint32_t> visited_;
};

std::optional<Problem> HeaderProblem(const std::string& error) { return Found("PE header", "", error); }

// Addresses are 32-bit: an image that runs past 4 GiB cannot be a module.
std::optional<Problem> ImageProblem(const Image& image) {
  if (static_cast<uint64_t>(image.base) + image.size > 0x100000000ull) {
    return HeaderProblem("image of " + Hex(image.size) + " bytes at " + Hex(image.base) +
                         " runs past the 4 GiB address space");
  }
  return std::nullopt;
}

}  // namespace

std::optional<Problem> CheckModule(const Image& image) {
  if (auto p = ImageProblem(image)) return p;
  const pe::Bytes bytes(image.data, image.size);
  std::string error;
  auto headers = pe::ParseHeaders(bytes, &error);
  if (!headers) return HeaderProblem(error);
  if (!(headers->characteristics & kImageFileDll)) {
    return Found("PE header", "Characteristics",
                 Hex(headers->characteristics) + " does not mark the file as a DLL (0x2000)");
  }
  auto exports = pe::ReadExports(bytes, *headers, &error);
  if (!exports) return Found("Exports", "", error);
  auto resources = pe::ReadResources(bytes, *headers, &error);
  if (!resources) return Found("Resources", "", error);

  uint32_t import_table = 0, linkage = 0;
  bool has_import_table = false, has_linkage = false;
  for (const pe::Export& e : exports->entries) {
    if (e.name == "ImportTable") {
      has_import_table = true;
      import_table = static_cast<uint32_t>(image.base + static_cast<uint64_t>(e.rva));
    } else if (e.name == "Linkage") {
      has_linkage = true;
      linkage = static_cast<uint32_t>(image.base + static_cast<uint64_t>(e.rva));
    }
  }
  if (!has_import_table) return Found("Exports", "ImportTable", "not exported by name");
  if (!has_linkage) return Found("Exports", "Linkage", "not exported by name");

  const ModuleView view(image, std::move(*headers));
  ModuleChecker checker(view, *resources);
  if (auto p = checker.ImportTable(import_table)) return p;
  return checker.Linkage(linkage);
}

std::optional<Problem> CheckMouseRects(const Image& image, uint32_t list_address) {
  if (auto p = ImageProblem(image)) return p;
  const pe::Bytes bytes(image.data, image.size);
  std::string error;
  auto headers = pe::ParseHeaders(bytes, &error);
  if (!headers) return HeaderProblem(error);
  const ModuleView view(image, std::move(*headers));
  if (auto p = Unaligned("MouseRect #1", "", list_address, "list points")) return p;
  bool in_group = false;
  for (uint32_t i = 0;; ++i) {
    const std::string record = "MouseRect #" + std::to_string(i + 1);
    const uint64_t entry = static_cast<uint64_t>(list_address) + static_cast<uint64_t>(i) * layout::kMouseRectSize;
    if (i > kMaxMouseRects) {
      return Found(record, "kind", "no end of list within " + std::to_string(kMaxMouseRects) + " entries");
    }
    if (entry > 0xFFFFFFFFull || !view.Inside(entry, layout::kMouseRectSize)) {
      return Found(record, "", "entry at " + Hex(static_cast<uint32_t>(entry)) +
                                   " lies outside the module; the list has no end inside it");
    }
    if (auto p = view.InFileData(record, "", "entry", entry, layout::kMouseRectSize)) return p;
    const uint32_t kind = view.Word(entry + layout::kRectKind);
    const uint32_t handler = view.Word(entry + layout::kRectHandler);
    switch (kind) {
      case layout::kRectEnd:
        if (in_group) return Found(record, "kind", "list ends inside a group");
        return std::nullopt;
      case layout::kRectGroupBegin:
        if (in_group) return Found(record, "kind", "group begins inside another group");
        in_group = true;
        break;
      case layout::kRectHotspot:
        if (!in_group) return Found(record, "kind", "hotspot outside any group");
        break;
      case layout::kRectGroupEnd:
        if (!in_group) return Found(record, "kind", "group end without a group begin");
        in_group = false;
        break;
      default:
        return Found(record, "kind", "is " + std::to_string(kind) + ", not 0 to 3");
    }
    if (auto p = view.Routine(record, "handler", handler, true)) return p;
  }
}

}  // namespace module_check
