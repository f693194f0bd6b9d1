// Rich text: splits a label's text into spans of one style. The tags are <b>, <i>,
// <color=#rrggbb> and <color=#rrggbbaa> (hex digits of either case), <size=n> (n whole
// pixels, 1 to 9 digits; the layout clamps it) and their closing forms </b>, </i>, </color>,
// </size>. Tags nest: a closing tag closes the innermost open tag and must be of its kind. A
// tag left open runs to the end of the text. A tag that is malformed (<size=abc>, a bad
// colour, a "<b" never closed by '>'), unknown, closes what is not open or the innermost tag
// of another kind, or opens a 65th tag inside 64 open ones, is text like any other. Pure; no
// allocation beyond `out`'s storage; linear in the text's length.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/math/Color.h"

namespace platform {

struct RichSpan {
  std::string_view text;  // a view into the parsed string
  bool bold = false;
  bool italic = false;
  std::optional<Color> color;
  std::optional<int> size;  // pixels
};

inline constexpr std::size_t kMaxOpenRichTags = 64;

// Appends the spans of `text` to `out` (cleared first), leaving out spans of no text; without
// rich text, one span of the whole text.
void parseRichText(std::string_view text, bool richText, std::vector<RichSpan>& out);

}  // namespace platform
