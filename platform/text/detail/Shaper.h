// Shaper: turns a run of code points of one font and size into positioned glyphs with
// HarfBuzz, kerning and ligatures on. Every run is shaped left to right as Latin script, so
// the glyphs come out in the stored order: right-to-left texts arrive already shaped in
// visual order, and no reordering or joining is done to them. Owned by the text system; its
// buffer is reused from run to run. Main thread only.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/text/detail/Font.h"

struct hb_buffer_t;

namespace platform::detail {

struct ShapedGlyph {
  std::uint32_t glyph = 0;    // the font's glyph index; 0 where the font has none
  std::uint32_t cluster = 0;  // index of the first code point it draws in the run
  Fixed26 advance = 0;
  Fixed26 offsetX = 0;
  Fixed26 offsetY = 0;
};

class Shaper {
 public:
  Shaper();
  ~Shaper();
  Shaper(const Shaper&) = delete;
  Shaper& operator=(const Shaper&) = delete;

  // Shapes `text` with `font` at `pixelSize` into `out` (cleared first).
  void shape(const Font& font, std::span<const std::uint32_t> text, int pixelSize,
             std::vector<ShapedGlyph>& out);

 private:
  hb_buffer_t* buffer_ = nullptr;
};

}  // namespace platform::detail
