#include "platform/text/TextLayout.h"

#include <cmath>

#include "platform/text/TextSystem.h"

namespace platform {
namespace {

// Settings that are not a number lay out as their stand-in does; they must not make a label
// lay out again every frame for want of being equal to themselves.
bool sameValue(float a, float b) {
  return a == b || (std::isnan(a) && std::isnan(b));
}

}  // namespace

bool TextLayoutCache::matches(const TextSettings& s, std::uint64_t generation) const {
  return valid_ && layout_.atlasGeneration == generation && s.text == text_ && s.font == font_ &&
         s.fontSize == settings_.fontSize && s.style == settings_.style &&
         s.alignment == settings_.alignment && sameValue(s.lineSpacing, settings_.lineSpacing) &&
         s.richText == settings_.richText && s.horizontalOverflow == settings_.horizontalOverflow &&
         s.verticalOverflow == settings_.verticalOverflow &&
         sameValue(s.size.x, settings_.size.x) && sameValue(s.size.y, settings_.size.y);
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
