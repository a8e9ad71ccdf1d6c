// GaugeHeader: the host's description of one gauge.
#pragma once

#include "abi.h"

#pragma pack(push, 4)

struct GaugeHeader {
  u32 version;                  // host-defined: 610
  const char* name;             // the gauge's name, null-terminated
  ElementHeader** elements;     // the element cell, which holds the root
  PlainRoutine query;           // QueryRoutine
  ParameterRoutine install;     // InstallRoutine
  PlainRoutine initialize;      // InitializeRoutine
  PlainRoutine update;          // UpdateRoutine
  ParameterRoutine generate;    // GenerateRoutine
  PlainRoutine draw;            // DrawRoutine
  PlainRoutine destroy;         // DestroyRoutine
  u32 reserved;                 // 0
  u32 host_number;              // host-defined: 80, or 50 in the air-brake lever
  u32 reserved_tail[10];        // 0
};
CHECK_OFFSET(GaugeHeader, version, layout::kGaugeVersion);
CHECK_OFFSET(GaugeHeader, name, layout::kGaugeName);
CHECK_OFFSET(GaugeHeader, elements, layout::kGaugeElements);
CHECK_OFFSET(GaugeHeader, query, layout::kGaugeQuery);
CHECK_OFFSET(GaugeHeader, install, layout::kGaugeInstall);
CHECK_OFFSET(GaugeHeader, initialize, layout::kGaugeInitialize);
CHECK_OFFSET(GaugeHeader, update, layout::kGaugeUpdate);
CHECK_OFFSET(GaugeHeader, generate, layout::kGaugeGenerate);
CHECK_OFFSET(GaugeHeader, draw, layout::kGaugeDraw);
CHECK_OFFSET(GaugeHeader, destroy, layout::kGaugeDestroy);
CHECK_OFFSET(GaugeHeader, reserved, layout::kGaugeReserved);
CHECK_OFFSET(GaugeHeader, host_number, layout::kGaugeHostNumber);
CHECK_OFFSET(GaugeHeader, reserved_tail, layout::kGaugeReservedTail);
CHECK_SIZE(GaugeHeader, layout::kGaugeHeaderSize);

#pragma pack(pop)
