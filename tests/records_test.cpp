// The four modules' exported and static records, byte by byte, as the host
// reads them: Linkage, ImportTable, GaugeHeader, the element trees with
// their variables, calibration tables and failure lists, and mouse lists.
#include <windows.h>

#include <vector>

#include "frame/layout.h"
#include "tests/gauge_fixture.h"
#include "tests/record_image.h"

namespace gauge_test {
namespace {

using namespace layout;

struct ElementCase {
  uint32_t kind;
  uint32_t bitmap_id;
  int32_t position_x, position_y, offset_x, offset_y;
  uint32_t flags;
  bool failures;          // has the module's failure list
  bool child;             // has one child, the next element
  uint32_t token;         // needle source token
  int32_t word_68, word_6c, word_78;
  uint32_t calibration_count;
};

struct CalibrationCase {
  int32_t x, y;
  double value;
};

struct FailureCase {
  uint32_t failure, action;
};

struct RectCase {
  uint32_t kind;
  int32_t x, y, width, height, cursor;
  uint32_t help_id, event_mask;
  bool handler;
};

struct ModuleCase {
  const char* module;
  const char* name;
  uint32_t host_number;
  std::vector<ElementCase> elements;
  std::vector<CalibrationCase> calibration;
  std::vector<FailureCase> failures;
  std::vector<RectCase> rects;
  std::vector<uint32_t> standalone_tokens;  // in the order they are initialised
};

const ModuleCase kModules[] = {
    {"vario10", "Variometer 10 m/s.", 80,
     {{kKindStaticImage, 0x1000, 0, 0, 0, 0, 1, true, true},
      {kKindNeedle, 0x2000, 157, 157, 13, 13, 3, true, false, 1, 0, 157, 0, 7}},
     {{244, 237, -2560.0}, {185, 270, -1280.0}, {118, 262, -256.0}, {42, 157, 0.0},
      {113, 40, 256.0}, {185, 34, 1280.0}, {248, 69, 2560.0}},
     {{19, 1}, {3, 2}},
     {{kRectGroupBegin, 0, 0, 0, 0, -1, 0xA306, 0, false},
      {kRectGroupEnd, 0, 0, 0, 0, -1, 0, 0, false},
      {kRectEnd, 0, 0, 0, 0, -1, 0, 0, false}},
     {65}},
    {"altimeterkm", "Hoogtemeter", 80,
     {{kKindStaticImage, 0x1000, 0, 0, 0, 0, 3, false, true},
      {kKindSprite, 0x2000, 30, 30, 157, 157, 1, false, true},
      {kKindNeedle, 0x3000, 155, 157, 12, 12, 3, false, true, 74, 12, 155, 0, 0},
      {kKindNeedle, 0x4000, 155, 159, 12, 12, 3, false, false, 74, 12, 155, 0, 0}},
     {},
     {},
     {{kRectGroupBegin, 0, 0, 0, 0, -1, 0xA001, 0, false},
      {kRectGroupEnd, 0, 0, 0, 0, -1, 0, 0, false},
      {kRectGroupBegin, 0, 254, 52, 52, -1, 0xA034, 0, false},
      {kRectHotspot, 26, 0, 26, 52, 1, 0, 0x20200000, true},
      {kRectHotspot, 0, 0, 26, 52, 2, 0, 0x20200000, true},
      {kRectGroupEnd, 0, 0, 0, 0, -1, 0, 0, false},
      {kRectGroupBegin, 135, 139, 40, 40, -1, 0xA002, 0, false},
      {kRectHotspot, 0, 0, 40, 40, 5, 0, 0x20000000, true},
      {kRectGroupEnd, 0, 0, 0, 0, -1, 0, 0, false},
      {kRectEnd, 0, 0, 0, 0, -1, 0, 0, false}},
     {335, 2}},
    {"airbrakelever", "Luchtremhandel", 50,
     {{kKindStaticImage, 0x1000, 0, 0, 0, 0, 1, false, true},
      {kKindSlider, 0x2000, 44, 44, 0, 0, 3, false, false}},
     {},
     {},
     {{kRectGroupBegin, 0, 0, 200, 200, -1, 0xA304, 0, false},
      {kRectHotspot, 0, 0, 200, 200, 5, 0, 0x20800000, true},
      {kRectGroupEnd, 0, 0, 0, 0, -1, 0, 0, false},
      {kRectEnd, 0, 0, 0, 0, -1, 0, 0, false}},
     {}},
    {"airspeed160", "Luchtsnelheidsmeter (160 km/h)", 80,
     {{kKindStaticImage, 0x1000, 0, 0, 0, 0, 1, true, true},
      {kKindNeedle, 0x2000, 157, 157, 12, 12, 3, true, false, 61, 0, 0, 5, 9}},
     {{157, 285, 0.0}, {104, 275, 16.2}, {42, 216, 27.0}, {28, 148, 32.4}, {84, 59, 43.2},
      {185, 38, 54.0}, {264, 98, 64.8}, {256, 224, 76.6}, {157, 285, 86.4}},
     {{6, 1}, {3, 1}},
     {{kRectGroupBegin, 0, 0, 0, 0, -1, 0xA302, 0, false},
      {kRectGroupEnd, 0, 0, 0, 0, -1, 0, 0, false},
      {kRectEnd, 0, 0, 0, 0, -1, 0, 0, false}},
     {}},
};

void PrintTo(const ModuleCase& c, std::ostream* out) { *out << c.module; }

uint32_t RecordSize(uint32_t kind) {
  switch (kind) {
    case kKindStaticImage: return kStaticImageSize;
    case kKindNeedle: return kNeedleSize;
    case kKindSlider: return kSliderSize;
    case kKindSprite: return kSpriteSize;
  }
  return 0;
}

// The bytes an element must hold; pointer fields are checked separately.
RecordImage ExpectedElement(const ElementCase& c, const void* actual) {
  RecordImage image(RecordSize(c.kind));
  image.U32(kElementKind, c.kind)
      .U32(kElementBitmapId, c.bitmap_id)
      .S32(kElementPositionX, c.position_x)
      .S32(kElementPositionY, c.position_y)
      .S32(kElementOffsetX, c.offset_x)
      .S32(kElementOffsetY, c.offset_y)
      .Pointer(kElementGauge, actual)
      .U32(kElementFlags, c.flags);
  if (c.child) image.Pointer(kElementChildren, actual);
  if (c.failures) image.Pointer(kElementFailures, actual);
  switch (c.kind) {
    case kKindNeedle:
      image.U32(kNeedleSource + kVariableToken, c.token)
          .Pointer(kNeedleCallback, actual)
          .S32(kNeedleWord68, c.word_68)
          .S32(kNeedleWord6C, c.word_6c)
          .U32(kNeedleCalibrationCount, c.calibration_count)
          .S32(kNeedleWord78, c.word_78);
      if (c.calibration_count) image.Pointer(kNeedleCalibration, actual);
      break;
    case kKindSlider:
      image.Pointer(kSliderAxisX + kAxisCallback, actual)
          .F64(kSliderAxisX + kAxisScale, 1.0)
          .Pointer(kSliderAxisY + kAxisCallback, actual)
          .F64(kSliderAxisY + kAxisScale, 1.0);
      break;
    case kKindSprite:
      image.U32(kSpriteAxisRotation + kVariableToken, 75)
          .Pointer(kSpriteAxisRotation + kAxisCallback, actual)
          .F64(kSpriteAxisRotation + kAxisScale, 1.0)
          .F32(kSpriteFloatA, 1.2f)
          .F32(kSpriteFloatB, 1.2f);
      break;
  }
  return image;
}

class RecordsTest : public GaugeTest, public ::testing::WithParamInterface<ModuleCase> {};

TEST_P(RecordsTest, ExportsBeforeTheHostWritesAnything) {
  const ModuleCase& c = GetParam();
  HMODULE module = LoadLibraryA(ModulePath(c.module).c_str());
  ASSERT_NE(module, nullptr) << ModulePath(c.module);
  void* imports = reinterpret_cast<void*>(GetProcAddress(module, "ImportTable"));
  void* linkage = reinterpret_cast<void*>(GetProcAddress(module, "Linkage"));
  ASSERT_NE(imports, nullptr);
  ASSERT_NE(linkage, nullptr);
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(1))), imports);
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(2))), linkage);

  EXPECT_TRUE(RecordImage(kImportTableSize).U32(kImportKey, kPanelServicesKey).Matches(imports))
      << "ImportTable, services cell null until the host writes it";
  EXPECT_TRUE(RecordImage(kLinkageSize)
                  .U32(kLinkageModuleId, kModuleIdentifier)
                  .Pointer(kLinkageModuleInit, linkage)
                  .Pointer(kLinkageModuleDeinit, linkage)
                  .Pointer(kLinkageGaugeList, linkage)
                  .Matches(linkage));
  // Both module routines are harmless whenever they are called.
  auto init = Pointer<void GAUGE_CALL()>(linkage, kLinkageModuleInit);
  auto deinit = Pointer<void GAUGE_CALL()>(linkage, kLinkageModuleDeinit);
  init();
  deinit();
  init();
  EXPECT_EQ(Word(imports, kImportServicesCell), 0u);
  FreeLibrary(module);
}

TEST_P(RecordsTest, GaugeHeader) {
  const ModuleCase& c = GetParam();
  LoadGauge(c.module);
  const GaugeHeader* header = host_.gauge();
  RecordImage expected(kGaugeHeaderSize);
  expected.U32(kGaugeVersion, kGaugeRecordVersion)
      .Pointer(kGaugeName, header)
      .Pointer(kGaugeElements, header)
      .U32(kGaugeHostNumber, c.host_number);
  for (uint32_t routine = kGaugeQuery; routine <= kGaugeDestroy; routine += 4)
    expected.Pointer(routine, header);
  EXPECT_TRUE(expected.Matches(header));
  EXPECT_STREQ(Pointer<const char>(header, kGaugeName), c.name);
  // The element cell is one pointer, to the root background.
  ElementHeader* root = *Pointer<ElementHeader*>(header, kGaugeElements);
  EXPECT_EQ(root, host_.root());
  EXPECT_EQ(Word(root, kElementKind), kKindStaticImage);
}

TEST_P(RecordsTest, ElementTree) {
  const ModuleCase& c = GetParam();
  LoadGauge(c.module);
  std::vector<ElementHeader*> elements = host_.Elements();
  ASSERT_EQ(elements.size(), c.elements.size());
  const void* failure_list = nullptr;
  for (size_t i = 0; i < elements.size(); ++i) {
    SCOPED_TRACE("element " + std::to_string(i));
    const ElementCase& e = c.elements[i];
    const void* element = elements[i];
    EXPECT_TRUE(ExpectedElement(e, element).Matches(element));
    EXPECT_EQ(Pointer<void>(element, kElementGauge), host_.gauge());
    // A child array holds exactly the next element, then null.
    if (e.child) {
      ElementHeader** children = Pointer<ElementHeader*>(element, kElementChildren);
      ASSERT_LT(i + 1, elements.size());
      EXPECT_EQ(children[0], elements[i + 1]);
      EXPECT_EQ(children[1], nullptr);
    }
    // One failure list, shared by every element that names one.
    if (e.failures) {
      const void* list = Pointer<void>(element, kElementFailures);
      if (failure_list) EXPECT_EQ(list, failure_list) << "the list is one object";
      failure_list = list;
    }
    if (e.calibration_count) {
      const auto* table = Pointer<const uint8_t>(element, kNeedleCalibration);
      ASSERT_EQ(e.calibration_count, c.calibration.size());
      for (size_t k = 0; k < c.calibration.size(); ++k)
        EXPECT_TRUE(RecordImage(kCalibrationPointSize)
                        .S32(kCalibrationX, c.calibration[k].x)
                        .S32(kCalibrationY, c.calibration[k].y)
                        .F64(kCalibrationValue, c.calibration[k].value)
                        .Matches(table + k * kCalibrationPointSize))
            << "calibration entry " << k + 1;
    }
  }
  if (!c.failures.empty()) {
    ASSERT_NE(failure_list, nullptr);
    const auto* entries = static_cast<const uint8_t*>(failure_list);
    for (size_t k = 0; k <= c.failures.size(); ++k) {
      RecordImage entry(kFailureEntrySize);
      if (k < c.failures.size()) entry.U32(0, c.failures[k].failure).U32(4, c.failures[k].action);
      EXPECT_TRUE(entry.Matches(entries + k * kFailureEntrySize)) << "failure entry " << k + 1;
    }
  }
}

TEST_P(RecordsTest, MouseListAndStandAloneVariables) {
  const ModuleCase& c = GetParam();
  LoadGauge(c.module);
  host_.Install(0);
  host_.Initialize();
  const MouseRect* list = host_.installed_mouse_rects();
  ASSERT_NE(list, nullptr) << standin::Describe(host_.calls());
  for (size_t k = 0; k < c.rects.size(); ++k) {
    const RectCase& r = c.rects[k];
    RecordImage expected(kMouseRectSize);
    expected.U32(kRectKind, r.kind)
        .S32(kRectX, r.x)
        .S32(kRectY, r.y)
        .S32(kRectWidth, r.width)
        .S32(kRectHeight, r.height)
        .S32(kRectCursor, r.cursor)
        .U32(kRectHelpId, r.help_id)
        .U32(kRectEventMask, r.event_mask);
    if (r.handler) expected.Pointer(kRectHandler, &list[k]);
    EXPECT_TRUE(expected.Matches(&list[k])) << "mouse rectangle " << k + 1;
  }

  std::vector<uint32_t> tokens;
  for (const standin::ServiceCall& call : host_.calls()) {
    if (call.slot != kSlotVariableInitialize) continue;
    const void* variable = reinterpret_cast<const void*>(uintptr_t(call.args[0]));
    tokens.push_back(Word(variable, kVariableToken));
    EXPECT_TRUE(RecordImage(kHostVariableSize).U32(kVariableToken, tokens.back()).Matches(variable))
        << "only the token is set";
  }
  EXPECT_EQ(tokens, c.standalone_tokens);
}

INSTANTIATE_TEST_SUITE_P(Modules, RecordsTest, ::testing::ValuesIn(kModules),
                         [](const auto& info) { return std::string(info.param.module); });

}  // namespace
}  // namespace gauge_test
