#include "platform/ui/Text.h"

#include "platform/core/registry/TypeBuilder.h"

namespace platform {

void Text::describe(TypeBuilder<Text>& t) {
  t.name("Text");
  t.field("text", &Text::text);
  t.field("fontSize", &Text::fontSize);
  t.field("color", static_cast<Color Text::*>(&Text::color));
  t.field("raycastTarget", static_cast<bool Text::*>(&Text::raycastTarget));
}

}  // namespace platform
