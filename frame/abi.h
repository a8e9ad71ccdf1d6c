// Conventions of the boundary between the host and a gauge module.
#pragma once

#include <cstddef>
#include <cstdint>

#include "layout.h"

// Every routine that crosses the boundary (panel services, lifecycle
// routines, value callbacks, mouse handlers) takes its arguments on the
// stack and removes them itself.
#define GAUGE_CALL __attribute__((stdcall))

// Checks one field offset of a record against the host's layout.
#define CHECK_OFFSET(record, field, offset) \
  static_assert(offsetof(record, field) == (offset), #record "." #field " offset")
#define CHECK_SIZE(record, size) static_assert(sizeof(record) == (size), #record " size")

using u32 = uint32_t;
using s32 = int32_t;
using FLOAT64 = double;
using FLOAT32 = float;

static_assert(sizeof(void*) == 4, "gauge records are laid out for 32-bit modules");
static_assert(sizeof(FLOAT64) == 8 && sizeof(FLOAT32) == 4, "IEEE floating-point types");

struct GaugeHeader;
struct ElementHeader;
struct HostVariable;
struct MouseRect;

// A pointer position handed to a mouse handler: on-screen pixels,
// relative to the gauge.
struct PixelPoint {
  s32 x;
  s32 y;
};

using ValueCallback = FLOAT64 GAUGE_CALL (*)(HostVariable* variable);
using MouseHandler = u32 GAUGE_CALL (*)(PixelPoint* position, u32 event);
using PlainRoutine = u32 GAUGE_CALL (*)();
using ParameterRoutine = u32 GAUGE_CALL (*)(u32 parameter);
using ModuleRoutine = void GAUGE_CALL (*)();
