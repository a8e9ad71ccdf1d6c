// Bitmap ids of the variometer (usable from resource scripts too).
#pragma once
#define VARIO_BITMAP_BACKGROUND 0x1000
#define VARIO_BITMAP_NEEDLE 0x2000
