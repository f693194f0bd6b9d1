/*
 * Registers the label's fields under their names and gathers the layout settings into one request
 * for a rectangle size supplied by the caller.
 */
#include "platform/ui/Text.h"

#include "platform/core/registry/TypeBuilder.h"

namespace platform {

void Text::describe(TypeBuilder<Text>& t) {
  t.name("Text");
  t.field("text", &Text::text);
  t.field("fontSize", &Text::fontSize);
  // The member comes from a base class, so its address has the base's member pointer type; the
  // cast makes it one of Text, as t.field takes for the others.
  t.field("color", static_cast<Color Text::*>(&Text::color));
  t.field("raycastTarget", static_cast<bool Text::*>(&Text::raycastTarget));
  t.field("font", &Text::font);
  t.field("fontStyle", &Text::fontStyle);
  t.field("alignment", &Text::alignment);
  t.field("lineSpacing", &Text::lineSpacing);
  t.field("supportRichText", &Text::supportRichText);
  t.field("horizontalOverflow", &Text::horizontalOverflow);
  t.field("verticalOverflow", &Text::verticalOverflow);
}

TextSettings Text::settings(Vec2 size) const {
  TextSettings s;
  s.text = text;
  s.font = font;
  s.fontSize = fontSize;
  s.style = fontStyle;
  s.alignment = alignment;
  s.lineSpacing = lineSpacing;
  s.richText = supportRichText;
  s.horizontalOverflow = horizontalOverflow;
  s.verticalOverflow = verticalOverflow;
  s.size = size;
  return s;
}

}  // namespace platform
