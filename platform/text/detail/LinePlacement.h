// Line placement: puts broken lines into the label's rectangle and writes their quads. The
// first line's top is the block's top, each next baseline lies its line's height times the
// line spacing below the one before; with truncation, lines past the one whose bottom would
// leave the rectangle are dropped, but the first line always stays. The block goes to the
// top, middle or bottom of the rectangle and each line to its left, centre or right; every
// baseline and glyph lands on a whole pixel. Pure.
#pragma once

#include <span>

#include "platform/core/math/Math.h"
#include "platform/text/RichText.h"
#include "platform/text/TextLayout.h"
#include "platform/text/detail/LaidGlyph.h"

namespace platform::detail {

struct Placement {
  Vec2 size{0.0f};  // finite, not negative
  TextAlignment alignment = TextAlignment::UpperLeft;
  float lineSpacing = 1.0f;  // finite
  bool truncate = true;
};

// Writes out.glyphs, out.bounds and out.lineCount; uvs are over an atlas of `atlasSide`.
void placeLines(std::span<const LaidGlyph> glyphs, std::span<const TextLine> lines,
                std::span<const RichSpan> spans, const Placement& placement, int atlasSide,
                TextLayout& out);

}  // namespace platform::detail
