#include "platform/text/TextLayout.h"

#include "platform/text/TextSystem.h"

namespace platform {

bool TextLayoutCache::matches(const TextSettings& s, std::uint64_t generation) const {
  return valid_ && layout_.atlasGeneration == generation && s.text == text_ && s.font == font_ &&
         s.fontSize == settings_.fontSize && s.style == settings_.style &&
         s.alignment == settings_.alignment && s.lineSpacing == settings_.lineSpacing &&
         s.richText == settings_.richText && s.horizontalOverflow == settings_.horizontalOverflow &&
         s.verticalOverflow == settings_.verticalOverflow && s.size == settings_.size;
}

const TextLayout& TextLayoutCache::get(TextSystem& text, const TextSettings& settings) {
  if (matches(settings, text.atlasGeneration())) return layout_;
  text_.assign(settings.text);
  font_.assign(settings.font);
  settings_ = settings;
  settings_.text = text_;
  settings_.font = font_;
  text.layOut(settings_, layout_);
  valid_ = true;
  ++layouts_;
  return layout_;
}

}  // namespace platform
