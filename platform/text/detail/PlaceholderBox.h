// The placeholder box: what a character no font has draws as, a hollow rectangle about
// 0.6 em wide and 0.7 em high standing on the baseline, and the line measures used when no
// font can be read at all. Pure functions.
#pragma once

#include "platform/text/detail/Font.h"

namespace platform::detail {

// The box at `pixelSize`: its coverage, placed as a glyph's.
void drawPlaceholderBox(int pixelSize, GlyphBitmap& out);
// How far the pen moves past a box (the box with a little room on each side).
Fixed26 placeholderAdvance(int pixelSize);
// How far a space moves the pen when no font has one: 0.3 em.
Fixed26 placeholderSpaceAdvance(int pixelSize);
// Line measures without a font: 0.8 em up, 0.2 em down, 1.2 em from line to line.
LineMetrics placeholderLineMetrics(int pixelSize);

}  // namespace platform::detail
