// What layout works on between shaping and placing: each glyph of a label in the stored
// order with its advance, its place in the atlas and the measures of the line it sits on,
// and the lines they are broken into. Plain values.
#pragma once

#include <cstdint>

#include "platform/text/detail/Font.h"
#include "platform/text/detail/GlyphAtlas.h"

namespace platform::detail {

enum class GlyphKind : std::uint8_t {
  Ink,      // drawn (unless its slot is empty)
  Space,    // a place where a line may wrap
  Newline,  // ends its line; drawn as nothing
};

struct LaidGlyph {
  Fixed26 advance = 0;
  Fixed26 offsetX = 0;
  Fixed26 offsetY = 0;
  AtlasSlot slot;
  LineMetrics metrics;     // of the font and size that drew it
  std::uint32_t span = 0;  // the rich-text span it came from
  GlyphKind kind = GlyphKind::Ink;
};

// Glyphs [begin, end) of one line; trailing spaces are left out of both the range and the width.
struct TextLine {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  Fixed26 width = 0;
  LineMetrics metrics;  // the largest of its glyphs'
};

}  // namespace platform::detail
