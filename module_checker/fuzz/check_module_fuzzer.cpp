// libFuzzer harness: PE file bytes -> MapPeFile -> CheckModule and
// ReadPeInfo, then CheckMouseRects at a few addresses taken from the input;
// and the raw bytes as an image at a base the input chooses.
//
// The checker must give an answer for any input without reading outside
// the image; the sanitizers report any read that strays.
#include <cstddef>
#include <cstdint>
#include <string>

#include "module_checker/module_checker.h"

namespace {

uint32_t LoadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The input itself taken as an image already laid out, at the base its last
// four bytes name: anywhere in the address space, even where the image
// would run past 4 GiB.
void CheckRawImage(const uint8_t* data, size_t size) {
  if (size < 4 || size > 0xFFFFFFFFu) return;
  const module_check::Image image{data, static_cast<uint32_t>(size), LoadU32(data + size - 4)};
  (void)module_check::CheckModule(image);
  (void)module_check::CheckMouseRects(image, image.base + 64);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckRawImage(data, size);
  uint32_t base = 0;
  std::string error;
  auto mapped = module_check::MapPeFile(data, size, &base, &error);
  if (!mapped) return 0;
  const module_check::Image image{mapped->data(), static_cast<uint32_t>(mapped->size()), base};
  if (auto problem = module_check::CheckModule(image)) {
    volatile size_t sink = problem->Message().size();
    (void)sink;
  }
  std::string info_error;
  (void)module_check::ReadPeInfo(image, &info_error);

  // Mouse lists: the first few entries that look like a group begin (kind 1
  // with cursor -1), where a real module keeps its list, and an address
  // chosen by the input's last four bytes.
  uint32_t tried = 0;
  for (uint32_t offset = 0; offset + 0x18 <= image.size && tried < 4; offset += 4) {
    if (LoadU32(image.data + offset) == 1 && LoadU32(image.data + offset + 0x14) == 0xFFFFFFFFu) {
      (void)module_check::CheckMouseRects(image, base + offset);
      ++tried;
    }
  }
  if (size >= 4) {
    (void)module_check::CheckMouseRects(image, base + LoadU32(data + size - 4) % (image.size + 64));
    (void)module_check::CheckMouseRects(image, LoadU32(data + size - 4));
  }
  return 0;
}
