// Bitmap ids of the air-brake lever (usable from resource scripts too).
#pragma once
#define LEVER_BITMAP_BACKGROUND 0x1000
#define LEVER_BITMAP_KNOB 0x2000
