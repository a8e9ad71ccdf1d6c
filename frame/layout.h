// Byte layout of the host's records: every offset and size that the host
// and a gauge module agree on, as plain numbers.
//
// The record structs (linkage.h, gauge_header.h, elements.h, mouse_rect.h,
// services.h) are checked against these numbers at compile time, and the
// stand-in host's module checker reads raw module images with them, so this
// header has no types of its own and builds for any target, 32-bit or not.
#pragma once

#include <cstdint>

namespace layout {

// Linkage (exported as "Linkage", ordinal 2).
inline constexpr uint32_t kLinkageSize = 32;
inline constexpr uint32_t kLinkageModuleId = 0x00;
inline constexpr uint32_t kLinkageModuleInit = 0x04;
inline constexpr uint32_t kLinkageModuleDeinit = 0x08;
inline constexpr uint32_t kLinkageReserved = 0x0C;  // three words
inline constexpr uint32_t kLinkageGaugeList = 0x18;
inline constexpr uint32_t kLinkageGaugeListEnd = 0x1C;
inline constexpr uint32_t kModuleIdentifier = 0x13;

// ImportTable (exported as "ImportTable", ordinal 1).
inline constexpr uint32_t kImportTableSize = 16;
inline constexpr uint32_t kImportKey = 0x00;
inline constexpr uint32_t kImportServicesCell = 0x04;
inline constexpr uint32_t kImportEndKey = 0x08;
inline constexpr uint32_t kImportEndPointer = 0x0C;
inline constexpr uint32_t kPanelServicesKey = 0x0F;

// GaugeHeader.
inline constexpr uint32_t kGaugeHeaderSize = 88;
inline constexpr uint32_t kGaugeVersion = 0x00;
inline constexpr uint32_t kGaugeName = 0x04;
inline constexpr uint32_t kGaugeElements = 0x08;
inline constexpr uint32_t kGaugeQuery = 0x0C;
inline constexpr uint32_t kGaugeInstall = 0x10;
inline constexpr uint32_t kGaugeInitialize = 0x14;
inline constexpr uint32_t kGaugeUpdate = 0x18;
inline constexpr uint32_t kGaugeGenerate = 0x1C;
inline constexpr uint32_t kGaugeDraw = 0x20;
inline constexpr uint32_t kGaugeDestroy = 0x24;
inline constexpr uint32_t kGaugeReserved = 0x28;
inline constexpr uint32_t kGaugeHostNumber = 0x2C;
inline constexpr uint32_t kGaugeReservedTail = 0x30;  // ten words
inline constexpr uint32_t kGaugeRecordVersion = 610;

// PanelServices: slot n is the routine pointer at 4 * n.
inline constexpr uint32_t kSlotElementsQuery = 24;
inline constexpr uint32_t kSlotElementsInstall = 25;
inline constexpr uint32_t kSlotElementsInitialize = 26;
inline constexpr uint32_t kSlotElementsUpdate = 27;
inline constexpr uint32_t kSlotElementsGenerate = 28;
inline constexpr uint32_t kSlotElementsDraw = 29;
inline constexpr uint32_t kSlotElementsDestroy = 31;
inline constexpr uint32_t kSlotMouseRectsInstall = 32;
inline constexpr uint32_t kSlotMouseRectsRegister = 33;
inline constexpr uint32_t kSlotMouseRectsUnregister = 34;
inline constexpr uint32_t kSlotSendKeyEvent = 36;
inline constexpr uint32_t kSlotVariableInitialize = 38;
inline constexpr uint32_t kSlotVariableRefresh = 40;
inline constexpr uint32_t kPanelServicesSlots = 41;  // slots 0 to 40

// Element kinds and record sizes.
inline constexpr uint32_t kKindStaticImage = 0;
inline constexpr uint32_t kKindNeedle = 1;
inline constexpr uint32_t kKindSlider = 3;
inline constexpr uint32_t kKindSprite = 6;
inline constexpr uint32_t kStaticImageSize = 80;
inline constexpr uint32_t kNeedleSize = 224;
inline constexpr uint32_t kSliderSize = 168;
inline constexpr uint32_t kSpriteSize = 320;

// ElementHeader: the first 60 bytes of every element.
inline constexpr uint32_t kElementHeaderSize = 60;
inline constexpr uint32_t kElementKind = 0x00;
inline constexpr uint32_t kElementBitmapId = 0x04;
inline constexpr uint32_t kElementPositionX = 0x08;
inline constexpr uint32_t kElementPositionY = 0x0C;
inline constexpr uint32_t kElementOffsetX = 0x18;
inline constexpr uint32_t kElementOffsetY = 0x1C;
inline constexpr uint32_t kElementGauge = 0x20;
inline constexpr uint32_t kElementChildren = 0x28;
inline constexpr uint32_t kElementFailures = 0x2C;
inline constexpr uint32_t kElementFlags = 0x30;

// StaticImageElement.
inline constexpr uint32_t kStaticImageImage = 0x3C;
inline constexpr uint32_t kImageWidth = 4;  // s32 on-screen width in the host's image record

// HostVariable.
inline constexpr uint32_t kHostVariableSize = 28;
inline constexpr uint32_t kVariableToken = 0x00;
inline constexpr uint32_t kVariableValue = 0x0C;

// NeedleElement.
inline constexpr uint32_t kNeedleSource = 0x3C;
inline constexpr uint32_t kNeedleCallback = 0x58;
inline constexpr uint32_t kNeedleWord68 = 0x68;
inline constexpr uint32_t kNeedleWord6C = 0x6C;
inline constexpr uint32_t kNeedleCalibration = 0x70;
inline constexpr uint32_t kNeedleCalibrationCount = 0x74;
inline constexpr uint32_t kNeedleWord78 = 0x78;

// An axis group: variable, callback, factor.
inline constexpr uint32_t kAxisSize = 40;
inline constexpr uint32_t kAxisVariable = 0x00;
inline constexpr uint32_t kAxisCallback = 0x1C;
inline constexpr uint32_t kAxisScale = 0x20;

// SliderElement: x group, a word, y group.
inline constexpr uint32_t kSliderAxisX = 0x3C;
inline constexpr uint32_t kSliderAxisY = 0x68;

// SpriteElement: x, y and rotation groups back to back, then two FLOAT32.
inline constexpr uint32_t kSpriteAxisX = 0x3C;
inline constexpr uint32_t kSpriteAxisY = 0x64;
inline constexpr uint32_t kSpriteAxisRotation = 0x8C;
inline constexpr uint32_t kSpriteFloatA = 0xB4;
inline constexpr uint32_t kSpriteFloatB = 0xB8;

// CalibrationPoint.
inline constexpr uint32_t kCalibrationPointSize = 24;
inline constexpr uint32_t kCalibrationX = 0x00;
inline constexpr uint32_t kCalibrationY = 0x04;
inline constexpr uint32_t kCalibrationValue = 0x08;

// FailureEntry.
inline constexpr uint32_t kFailureEntrySize = 12;

// MouseRect.
inline constexpr uint32_t kMouseRectSize = 44;
inline constexpr uint32_t kRectKind = 0x00;
inline constexpr uint32_t kRectX = 0x04;
inline constexpr uint32_t kRectY = 0x08;
inline constexpr uint32_t kRectWidth = 0x0C;
inline constexpr uint32_t kRectHeight = 0x10;
inline constexpr uint32_t kRectCursor = 0x14;
inline constexpr uint32_t kRectHelpId = 0x18;
inline constexpr uint32_t kRectEventMask = 0x1C;
inline constexpr uint32_t kRectKeyEvent = 0x20;
inline constexpr uint32_t kRectHandler = 0x24;
inline constexpr uint32_t kRectReserved = 0x28;
inline constexpr uint32_t kRectEnd = 0;
inline constexpr uint32_t kRectGroupBegin = 1;
inline constexpr uint32_t kRectHotspot = 2;
inline constexpr uint32_t kRectGroupEnd = 3;

// Resources.
inline constexpr uint32_t kBackgroundBitmapId = 0x1000;
inline constexpr uint32_t kBitmapIdStep = 0x1000;
inline constexpr uint16_t kResourceLanguage = 0x0409;  // 1033
inline constexpr uint32_t kBitmapInfoHeaderSize = 40;
inline constexpr uint32_t kPaletteEntries = 256;
inline constexpr uint32_t kPaletteSize = 4 * kPaletteEntries;

// Bytes of one 8-bit row, rounded up to a multiple of 4.
constexpr uint32_t BitmapStride(uint32_t width) { return (width + 3u) & ~3u; }

}  // namespace layout
