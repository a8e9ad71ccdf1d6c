// The gauges' lettering: a small stroke font of our own holding the digits,
// "h", "k", "m", "s", "+", "-", "/" and the capitals of the placards
// (A B C D E I K L N O P R S). Glyphs are drawn in a box 6
// units wide and 10 tall (y downward) as strokes of even width with round
// ends.
#pragma once

#include <string>
#include <vector>

#include "faces/canvas.h"
#include "faces/geometry.h"

namespace pic {

constexpr double kGlyphWidth = 6, kGlyphHeight = 10;

// Where a line of text goes: the point of the text box's centre, the
// direction in which it reads (a unit vector) and the glyph size in pixels.
struct TextPlacement {
  Vec2 centre;
  Vec2 reading{1, 0};
  double glyph_width = 6;   // pixels per glyph box along the reading direction
  double glyph_height = 10; // pixels across it
  double advance = 8;       // pixels from one glyph box to the next
  double stroke = 1.5;      // stroke width in pixels
};

// Whether the font holds `c`.
bool CanPrint(char c);

// Draws `text` (characters of the set only) centred on placement.centre.
void DrawText(Canvas& canvas, const std::string& text, const TextPlacement& placement,
              Colour colour);

}  // namespace pic
