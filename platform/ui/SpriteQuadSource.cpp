#include "platform/ui/SpriteQuadSource.h"

#include "platform/ui/Sprite.h"

namespace platform {

SpriteQuad spriteQuadSource(const Sprite& sprite) {
  SpriteQuad quad;
  quad.color = sprite.color;
  return quad;
}

}  // namespace platform
