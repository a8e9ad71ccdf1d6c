#include "pictures.h"
#include "faces/palettes.h"

namespace pic {

Picture DrawPlainBackground(int width, int height) {
  Picture p(width, height);  // every pixel entry 0, (0,0,0)
  p.palette = CommonPalette();
  return p;
}

}  // namespace pic
