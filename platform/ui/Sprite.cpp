#include "platform/ui/Sprite.h"

#include "platform/core/registry/TypeBuilder.h"

namespace platform {

Color SpritePixels::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return kColorClear;
  const std::size_t i =
      static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
  // A block whose colours do not match its sides is read as clear rather than past its end.
  return i < colors.size() ? colors[i] : kColorClear;
}

void Sprite::describe(TypeBuilder<Sprite>& t) {
  t.name("Sprite");
  t.field("color", &Sprite::color);
  t.field("size", &Sprite::size);
}

}  // namespace platform
