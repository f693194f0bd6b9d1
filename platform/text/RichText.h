// Rich text: splits a label's text into spans of one style. The tags are <b>, <i>,
// <color=#rrggbb> (or #rrggbbaa), <size=n> and their closing forms; they nest. A tag that is
// malformed, unknown or closes what is not open is text like any other.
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

// Appends the spans of `text` to `out` (cleared first); without rich text, one span.
void parseRichText(std::string_view text, bool richText, std::vector<RichSpan>& out);

}  // namespace platform
