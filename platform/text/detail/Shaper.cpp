#include "platform/text/detail/Shaper.h"

#include <hb.h>

namespace platform::detail {

Shaper::Shaper() : buffer_(hb_buffer_create()) {}

Shaper::~Shaper() {
  hb_buffer_destroy(buffer_);
}

void Shaper::shape(const Font& font, std::span<const std::uint32_t> text, int pixelSize,
                   std::vector<ShapedGlyph>& out) {
  out.clear();
  if (text.empty()) return;
  hb_buffer_clear_contents(buffer_);
  const auto length = static_cast<int>(text.size());
  hb_buffer_add_codepoints(buffer_, text.data(), length, 0, length);
  // Fixed properties rather than guessed ones: guessing would see Arabic and reorder it. No
  // language either, so the process's locale cannot change the result.
  hb_buffer_set_direction(buffer_, HB_DIRECTION_LTR);
  hb_buffer_set_script(buffer_, HB_SCRIPT_LATIN);
  hb_font_t* shaping = font.shapingFont();
  // Positions come out in 26.6 pixels.
  hb_font_set_scale(shaping, pixelSize * 64, pixelSize * 64);
  hb_font_set_ppem(shaping, static_cast<unsigned>(pixelSize), static_cast<unsigned>(pixelSize));
  hb_shape(shaping, buffer_, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer_, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer_, &count);
  if (infos == nullptr || positions == nullptr) return;
  for (unsigned i = 0; i < count; ++i) {
    out.push_back(ShapedGlyph{infos[i].codepoint, infos[i].cluster, positions[i].x_advance,
                              positions[i].x_offset, positions[i].y_offset});
  }
}

}  // namespace platform::detail
