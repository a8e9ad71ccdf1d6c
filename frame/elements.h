// Element records, host variables, calibration tables and failure lists.
//
// Fields without a name are host-defined: the module sets them to the value
// its gauge gives (0 unless said otherwise) and never touches them again.
#pragma once

#include "abi.h"

#pragma pack(push, 4)

// A request for one host variable and the place the host writes its value.
struct HostVariable {
  u32 token;              // number of the host variable
  u32 host_word_04;
  u32 host_word_08;
  FLOAT64 value;          // host-filled, at +0x0C (4-aligned, not 8)
  u32 host_words_14[2];
};
CHECK_OFFSET(HostVariable, token, layout::kVariableToken);
CHECK_OFFSET(HostVariable, value, layout::kVariableValue);
CHECK_SIZE(HostVariable, layout::kHostVariableSize);

// One entry of a failure list; a list ends with an all-zero entry.
struct FailureEntry {
  u32 failure;  // host-defined failure number
  u32 action;   // host-defined action number
  u32 host_word;
};
CHECK_SIZE(FailureEntry, layout::kFailureEntrySize);

// One entry of a needle's calibration table.
struct CalibrationPoint {
  s32 x;          // background point on the printed scale
  s32 y;
  FLOAT64 value;  // callback result that belongs to the point
  u32 host_words[2];
};
CHECK_OFFSET(CalibrationPoint, x, layout::kCalibrationX);
CHECK_OFFSET(CalibrationPoint, y, layout::kCalibrationY);
CHECK_OFFSET(CalibrationPoint, value, layout::kCalibrationValue);
CHECK_SIZE(CalibrationPoint, layout::kCalibrationPointSize);

// The first 60 bytes of every element record.
struct ElementHeader {
  u32 kind;                 // 0 static image, 1 needle, 3 slider, 6 sprite
  u32 bitmap_id;            // the module's bitmap resource the element shows
  s32 position_x;           // on the background; a needle's pivot
  s32 position_y;
  s32 host_words_10[2];
  s32 offset_x;             // a needle's pivot inside its bitmap
  s32 offset_y;
  GaugeHeader* gauge;       // the owning gauge
  u32 host_word_24;
  ElementHeader** children;  // null-terminated array, or null for none
  FailureEntry* failures;   // failure list, or null for none
  u32 flags;                // host-defined bit set
  u32 host_words_34[2];
};
CHECK_OFFSET(ElementHeader, kind, layout::kElementKind);
CHECK_OFFSET(ElementHeader, bitmap_id, layout::kElementBitmapId);
CHECK_OFFSET(ElementHeader, position_x, layout::kElementPositionX);
CHECK_OFFSET(ElementHeader, position_y, layout::kElementPositionY);
CHECK_OFFSET(ElementHeader, offset_x, layout::kElementOffsetX);
CHECK_OFFSET(ElementHeader, offset_y, layout::kElementOffsetY);
CHECK_OFFSET(ElementHeader, gauge, layout::kElementGauge);
CHECK_OFFSET(ElementHeader, children, layout::kElementChildren);
CHECK_OFFSET(ElementHeader, failures, layout::kElementFailures);
CHECK_OFFSET(ElementHeader, flags, layout::kElementFlags);
CHECK_SIZE(ElementHeader, layout::kElementHeaderSize);

// Kind 0: a background image, the root of every gauge.
struct StaticImageElement {
  ElementHeader header;
  void* image;  // host-filled: the host's image record; its s32 at +4 is the on-screen width
  u32 host_words[4];
};
CHECK_OFFSET(StaticImageElement, image, layout::kStaticImageImage);
CHECK_SIZE(StaticImageElement, layout::kStaticImageSize);

// Kind 1: a needle turned about its pivot.
struct NeedleElement {
  ElementHeader header;
  HostVariable source;            // the needle's variable
  ValueCallback source_callback;  // turns the variable into the needle value
  u32 host_words_5c[3];
  s32 host_word_68;
  s32 host_word_6c;
  CalibrationPoint* calibration;  // first entry, or null for none
  u32 calibration_count;          // entries in the table, 0 for none
  s32 host_word_78;
  u32 host_words_7c[25];
};
CHECK_OFFSET(NeedleElement, source, layout::kNeedleSource);
CHECK_OFFSET(NeedleElement, source_callback, layout::kNeedleCallback);
CHECK_OFFSET(NeedleElement, host_word_68, layout::kNeedleWord68);
CHECK_OFFSET(NeedleElement, host_word_6c, layout::kNeedleWord6C);
CHECK_OFFSET(NeedleElement, calibration, layout::kNeedleCalibration);
CHECK_OFFSET(NeedleElement, calibration_count, layout::kNeedleCalibrationCount);
CHECK_OFFSET(NeedleElement, host_word_78, layout::kNeedleWord78);
CHECK_SIZE(NeedleElement, layout::kNeedleSize);

// One axis of a slider or sprite: its variable, callback and factor.
struct ElementAxis {
  HostVariable source;
  ValueCallback callback;  // null for an axis without a callback
  FLOAT64 scale;           // host-defined factor, at +0x20 (4-aligned)
};
CHECK_OFFSET(ElementAxis, source, layout::kAxisVariable);
CHECK_OFFSET(ElementAxis, callback, layout::kAxisCallback);
CHECK_OFFSET(ElementAxis, scale, layout::kAxisScale);
CHECK_SIZE(ElementAxis, layout::kAxisSize);

// Kind 3: an image moved along x and y; a word sits between the two axes.
struct SliderElement {
  ElementHeader header;
  ElementAxis x;
  u32 host_word_64;
  ElementAxis y;
  u32 host_words_90[6];
};
CHECK_OFFSET(SliderElement, x, layout::kSliderAxisX);
CHECK_OFFSET(SliderElement, y, layout::kSliderAxisY);
CHECK_SIZE(SliderElement, layout::kSliderSize);

// Kind 6: an image moved and turned; the three axes follow one another.
struct SpriteElement {
  ElementHeader header;
  ElementAxis x;
  ElementAxis y;
  ElementAxis rotation;
  FLOAT32 host_float_b4;
  FLOAT32 host_float_b8;
  u32 host_words_bc[33];
};
CHECK_OFFSET(SpriteElement, x, layout::kSpriteAxisX);
CHECK_OFFSET(SpriteElement, y, layout::kSpriteAxisY);
CHECK_OFFSET(SpriteElement, rotation, layout::kSpriteAxisRotation);
CHECK_OFFSET(SpriteElement, host_float_b4, layout::kSpriteFloatA);
CHECK_OFFSET(SpriteElement, host_float_b8, layout::kSpriteFloatB);
CHECK_SIZE(SpriteElement, layout::kSpriteSize);

#pragma pack(pop)
