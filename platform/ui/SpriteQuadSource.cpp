/*
 * Copies a sprite's colour, adding texture and region when the texture exists; otherwise the quad
 * keeps its defaults.
 */
#include "platform/ui/SpriteQuadSource.h"

#include "platform/ui/Sprite.h"

namespace platform {

SpriteQuad spriteQuadSource(const Sprite& sprite) {
  SpriteQuad quad;
  quad.color = sprite.color;
  if (sprite.hasTexture()) {
    quad.texture = sprite.texture;
    const UvRect uv = sprite.uvRect();
    quad.uv = Rect{uv.min, uv.max};
  }
  return quad;
}

}  // namespace platform
