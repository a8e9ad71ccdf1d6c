// Bitmap ids of the altimeter (usable from resource scripts too).
#pragma once
#define ALTIMETER_BITMAP_DIAL 0x1000
#define ALTIMETER_BITMAP_SCALE_DISK 0x2000
#define ALTIMETER_BITMAP_SCALE_MASK 0x2003
#define ALTIMETER_BITMAP_SHORT_HAND 0x3000
#define ALTIMETER_BITMAP_LONG_HAND 0x4000
