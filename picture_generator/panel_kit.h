// The glider panel kit: one panel window whose bitmap carries the printed
// faces of the three transparent gauges, and the panel.cfg that places the
// four gauges on it. Both come from one table of positions.
#pragma once

#include <string>

#include "bitmap.h"

namespace pic {

// The panel bitmap's file name, as panel.cfg names it.
constexpr const char* kPanelBitmapName = "panel.bmp";

struct PanelKit {
  Picture bitmap;
  std::string cfg;  // panel.cfg, lines ended with CR LF
};

PanelKit MakePanelKit();

}  // namespace pic
