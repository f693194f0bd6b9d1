// spriteQuadSource: what a quad shows for a sprite: the texture, the region of it (UV, 0..1)
// and the colour the picture multiplies in. The one place that knows how a sprite maps to a
// texture; a sprite without a texture draws as its colour over the whole quad.
#pragma once

#include "platform/core/Ref.h"
#include "platform/core/math/Math.h"
#include "platform/core/math/Rect.h"
#include "platform/render/Texture2D.h"

namespace platform {

class Sprite;

struct SpriteQuad {
  Ref<Texture2D> texture;  // null: the colour alone
  Rect uv{{0.0f, 0.0f}, {1.0f, 1.0f}};
  Color color = kColorWhite;
};

SpriteQuad spriteQuadSource(const Sprite& sprite);

}  // namespace platform
