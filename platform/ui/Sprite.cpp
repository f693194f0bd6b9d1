#include "platform/ui/Sprite.h"

#include "platform/core/registry/TypeBuilder.h"

namespace platform {

void Sprite::describe(TypeBuilder<Sprite>& t) {
  t.name("Sprite");
  t.field("color", &Sprite::color);
  t.field("size", &Sprite::size);
}

}  // namespace platform
