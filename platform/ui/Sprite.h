// Sprite: a picture asset as an Image shows it: a name, a colour (the picture's tint, or all of
// it for a sprite without pixels), its size in pixels and, for a sprite read from a picture
// file, its pixels. Owned by whoever loaded it (the asset store, a test); images refer to it
// through Ref<Sprite>, so a sprite that goes away reads as "no picture". The pixels are shared
// and never change once made, so copies of a sprite share them. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/math/Math.h"

namespace platform {

template <class T>
class TypeBuilder;

// The pixels of a picture, row by row from the bottom as textures keep them, so a sprite and
// a texture read from the same file agree on what (x, y) is.
struct SpritePixels {
  int width = 0;
  int height = 0;
  std::vector<Color> colors;  // width x height

  // Clear (0, 0, 0, 0) outside the picture.
  Color at(int x, int y) const;
};

class Sprite : public Object {
 public:
  Sprite() = default;
  Sprite(std::string name, Color colour, Vec2 pixelSize)
      : Object(std::move(name)), color(colour), size(pixelSize) {}
  static void describe(TypeBuilder<Sprite>& t);

  bool hasPixels() const { return pixels != nullptr; }

  Color color = kColorWhite;
  Vec2 size{0.0f, 0.0f};  // pixels
  // Null for a sprite that is only a colour.
  std::shared_ptr<const SpritePixels> pixels;
};

}  // namespace platform
