// The air-brake knob: a glossy blue ball lit from the front, a little from
// the upper left, so that its highlight sits just above and left of the
// centre. Shades index straight into the knob palette's ramp.
#include <cmath>

#include "faces/canvas.h"
#include "faces/palettes.h"
#include "pictures.h"

namespace pic {

Picture DrawKnob() {
  const Vec2 centre{55.5, 55.5};
  constexpr double radius = 55;  // 110 across
  const double l_len = std::sqrt(0.3 * 0.3 + 0.4 * 0.4 + 1.0);
  const double lx = -0.3 / l_len, ly = -0.4 / l_len, lz = 1.0 / l_len;  // towards the light
  // Half-way between the light and the eye, for the highlight.
  const double h_len = std::sqrt(lx * lx + ly * ly + (lz + 1) * (lz + 1));
  const double hx = lx / h_len, hy = ly / h_len, hz = (lz + 1) / h_len;

  const Palette palette = KnobPalette();
  Picture picture(112, 112);
  picture.palette = palette;
  for (int y = 0; y < 112; ++y) {
    for (int x = 0; x < 112; ++x) {
      const Vec2 d = Vec2{double(x), double(y)} - centre;
      if (Length(d) > radius) {
        picture.at(x, y) = kKnobClear;
        continue;
      }
      const double nx = d.x / radius, ny = d.y / radius;
      const double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
      const double diffuse = std::max(0.0, nx * lx + ny * ly + nz * lz);
      const double gloss = std::pow(std::max(0.0, nx * hx + ny * hy + nz * hz), 220);
      // Light thrown back from below onto the lower rim.
      const double bounce = ny > 0 ? 0.10 * ny * std::pow(1 - nz, 2) : 0;
      const double shade = 0.03 + 0.74 * std::pow(diffuse, 1.4) + bounce + gloss;
      const long i = std::lround(Clamp01(shade) * (kKnobRamp - 1));
      picture.at(x, y) = uint8_t(gloss > 0.8 ? kKnobRamp : i);  // the very spot is white
    }
  }
  return picture;
}

}  // namespace pic
