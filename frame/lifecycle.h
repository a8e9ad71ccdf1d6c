// The seven lifecycle routines of a gauge. Each forwards to the host's
// matching service with the gauge's root element and hands back the result
// of its last service call; none of them tests anything.
#pragma once

#include "elements.h"
#include "module.h"
#include "mouse_rect.h"

template <GaugeHeader& Gauge, MouseRect* Rects>
struct GaugeLifecycle {
  // The root element, read through the header's element cell.
  static ElementHeader* Root() { return *Gauge.elements; }

  // The address of the background's on-screen width: 4 bytes into the image
  // record that the host has stored in the root, read now.
  static s32* ScreenWidth() {
    void* image = reinterpret_cast<StaticImageElement*>(Root())->image;
    return reinterpret_cast<s32*>(static_cast<char*>(image) + layout::kImageWidth);
  }

  static u32 InstallMouseRects() {
    Services()->mouse_rects_install(Rects, &Gauge, ScreenWidth());
    return Services()->mouse_rects_register(Rects, &Gauge);
  }

  static u32 GAUGE_CALL Query() { return Services()->elements_query(Root()); }

  static u32 GAUGE_CALL Install(u32 parameter) {
    Services()->elements_install(Root(), parameter);
    return InstallMouseRects();
  }

  static u32 GAUGE_CALL Initialize() { return Services()->elements_initialize(Root()); }

  // Initialize for a gauge with one stand-alone variable to set up first.
  template <HostVariable& Variable>
  static u32 GAUGE_CALL InitializeWith() {
    Services()->variable_initialize(&Variable);
    return Initialize();
  }

  static u32 GAUGE_CALL Update() { return Services()->elements_update(Root()); }

  static u32 GAUGE_CALL Generate(u32 parameter) {
    return Services()->elements_generate(Root(), parameter);
  }

  static u32 GAUGE_CALL Draw() { return Services()->elements_draw(Root()); }

  static u32 GAUGE_CALL Destroy() {
    Services()->mouse_rects_unregister(Rects, &Gauge);
    return Services()->elements_destroy(Root());
  }

  // A header with the standard routines; a gauge may replace Install and
  // Initialize.
  static constexpr GaugeHeader Header(const char* name, ElementHeader** cell, u32 host_number,
                                      ParameterRoutine install = &Install,
                                      PlainRoutine initialize = &Initialize) {
    return {.version = layout::kGaugeRecordVersion,
            .name = name,
            .elements = cell,
            .query = &Query,
            .install = install,
            .initialize = initialize,
            .update = &Update,
            .generate = &Generate,
            .draw = &Draw,
            .destroy = &Destroy,
            .reserved = 0,
            .host_number = host_number};
  }
};
