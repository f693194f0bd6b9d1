// Line breaking: laid glyphs into lines, at every newline and, given a width, before a word
// that would run past it; the spaces at such a break belong to no line. A word longer than
// the width breaks between glyphs. A line holds at least one glyph (a newline counts), so
// breaking always moves on; a text that ends with a newline ends with an empty line. Pure.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "platform/text/detail/LaidGlyph.h"

namespace platform::detail {

// `maxWidth`: none for lines that run on.
void breakLines(std::span<const LaidGlyph> glyphs, std::optional<Fixed26> maxWidth,
                std::vector<TextLine>& lines);

}  // namespace platform::detail
