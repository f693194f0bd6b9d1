// Sprite: a picture asset as an Image shows it: a name, a colour (the picture's tint, or all of
// it for a sprite without a texture), its size in pixels, the borders a sliced image keeps
// at their size and, for a sprite that shows a picture, the texture it shows and the region
// of it in pixels. The texture is not the
// sprite's: a sprite read from a picture file refers to the texture the asset database made
// from that file, so the file's sprite and its texture assets share one copy of the pixels.
// Owned by whoever loaded it (the asset store, a test); images refer to it through
// Ref<Sprite>, so a sprite that goes away reads as "no picture", and a sprite whose texture
// went away reads as a plain colour. Main thread only.
#pragma once

#include <string>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/math/Math.h"
#include "platform/render/Texture2D.h"

namespace platform {

template <class T>
class TypeBuilder;
template <class T>
class RecordBuilder;

// A region of a texture in pixels: x, y of its lower left corner (row 0 at the bottom, as
// textures keep them) and its sides.
struct SpriteRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  static void describeRecord(RecordBuilder<SpriteRect>& r);
  bool operator==(const SpriteRect&) const = default;
};

// A region in texture coordinates: 0..1 across the texture, v up from its bottom row.
struct UvRect {
  Vec2 min{0.0f, 0.0f};
  Vec2 max{1.0f, 1.0f};
  bool operator==(const UvRect&) const = default;
};

class Sprite : public Object {
 public:
  Sprite() = default;
  Sprite(std::string name, Color colour, Vec2 pixelSize)
      : Object(std::move(name)), color(colour), size(pixelSize) {}
  // A sprite showing all of `picture`, as large as it.
  Sprite(std::string name, Ref<Texture2D> picture);
  static void describe(TypeBuilder<Sprite>& t);

  // False for a sprite that is only a colour, and once its texture is gone.
  bool hasTexture() const { return static_cast<bool>(texture); }
  // Where `rect` lies in the texture, for drawing; all of it (0..1) without a texture.
  UvRect uvRect() const;
  // The texture's pixel at (x, y) of the region; clear outside the region or without a
  // texture.
  Color pixel(int x, int y) const;

  Color color = kColorWhite;
  Vec2 size{0.0f, 0.0f};  // pixels
  // Empty for a sprite that is only a colour.
  Ref<Texture2D> texture;
  SpriteRect rect;  // inside `texture`
  // Left, bottom, right, top, in pixels of the region (of `size` without a texture); all
  // zero for a sprite that does not slice.
  Vec4 border{0.0f};

  // The pixels `border` is measured against: the region, or `size` without a texture.
  Vec2 borderFrame() const;
};

}  // namespace platform
