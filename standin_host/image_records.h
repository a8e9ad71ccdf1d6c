// The host's records of a gauge's image as drawn, the mouse list handed
// over for it, and the hit test of an on-screen point against that list.
//
// Each ElementsInstall gives the gauge a fresh image record; ElementsInitialize
// gives another when no mouse list has taken the width of the first, as the
// image is only drawn at its on-screen size then. Records are used in turn,
// so that the last few stay distinct and readable: a width address taken
// from an earlier one is told apart and harms nobody.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "frame/elements.h"
#include "frame/layout.h"
#include "frame/mouse_rect.h"

namespace standin {

// The host's own record of a gauge's image as drawn. Modules read only the
// on-screen width at +4.
struct ImageRecord {
  uint32_t bitmap_id;
  int32_t width;   // on-screen width of the background, screen pixels
  int32_t height;  // on-screen height
  uint32_t reserved;
};
static_assert(offsetof(ImageRecord, width) == layout::kImageWidth);

class ImageRecords {
 public:
  // A fresh record for `root`, `width` x `height` on screen, that the root
  // now names.
  ImageRecord* New(ElementHeader* root, int32_t width, int32_t height) {
    image_ = &records_[next_];
    next_ = (next_ + 1) % std::size(records_);
    *image_ = {};
    taken_ = false;
    image_->bitmap_id = root->bitmap_id;
    image_->width = width;
    image_->height = height;
    reinterpret_cast<StaticImageElement*>(root)->image = image_;
    return image_;
  }
  // The latest record, or null before the first install.
  ImageRecord* current() const { return image_; }
  // Whether a mouse list took the latest record's width.
  bool taken_by_mouse_list() const { return taken_; }
  void TakenByMouseList() { taken_ = true; }
  void Reset() {
    image_ = nullptr;
    taken_ = false;
  }

 private:
  ImageRecord records_[8] = {};
  size_t next_ = 0;
  ImageRecord* image_ = nullptr;
  bool taken_ = false;
};

// The mouse list a gauge installed and whether it is registered.
struct InstalledMouseList {
  MouseRect* list = nullptr;
  bool registered = false;
  int32_t* width_address = nullptr;
};

// The hotspot of a registered `list` under an on-screen point (relative to
// the gauge's top-left corner) of a gauge drawn `screen_width` pixels wide
// whose boxes are in background pixels, `background_width` across; null
// for none.
const MouseRect* HotspotAt(const InstalledMouseList& mouse, int32_t background_width,
                           int32_t screen_width, int32_t x, int32_t y);

}  // namespace standin
