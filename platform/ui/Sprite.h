// Sprite: a picture asset as an Image shows it: a name, a colour standing in for its
// pixels, and its size in pixels. Owned by whoever loaded it (the asset store, a test);
// images refer to it through Ref<Sprite>, so a sprite that goes away reads as "no picture".
#pragma once

#include <string>

#include "platform/core/Object.h"
#include "platform/core/math/Math.h"

namespace platform {

template <class T>
class TypeBuilder;

class Sprite : public Object {
 public:
  Sprite() = default;
  Sprite(std::string name, Color colour, Vec2 pixelSize)
      : Object(std::move(name)), color(colour), size(pixelSize) {}
  static void describe(TypeBuilder<Sprite>& t);

  Color color = kColorWhite;
  Vec2 size{0.0f, 0.0f};  // pixels
};

}  // namespace platform
