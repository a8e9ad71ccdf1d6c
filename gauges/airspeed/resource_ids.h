// Bitmap ids of the airspeed indicator (usable from resource scripts too).
#pragma once
#define AIRSPEED_BITMAP_BACKGROUND 0x1000
#define AIRSPEED_BITMAP_NEEDLE 0x2000
