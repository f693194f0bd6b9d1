// Canvas: the root of a tree of interface elements. A disabled canvas hides its elements
// and takes no pointer input; among overlapping canvases the higher sorting order is on
// top. Only screen-overlay canvases (positions in screen pixels) take pointer input here.
// An outermost screen-overlay canvas with a reference resolution is laid out for a screen of
// that size and scaled to fit the real one (CanvasFit); without one its layout is in screen
// pixels. Owned by its scene object.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/math/Vector.h"

namespace platform {

template <class T>
class TypeBuilder;

class Canvas : public Component {
 public:
  static void describe(TypeBuilder<Canvas>& t);

  bool screenOverlay = true;
  int sortingOrder = 0;
  Vec2 referenceResolution{0.0f};  // no side: laid out in screen pixels
};

}  // namespace platform
