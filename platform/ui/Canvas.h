// Canvas: the root of a tree of interface elements. A disabled canvas hides its elements
// and takes no pointer input; among overlapping canvases the higher sorting order is on
// top. Only screen-overlay canvases (positions in screen pixels) take pointer input here.
// Owned by its scene object.
#pragma once

#include "platform/core/Component.h"

namespace platform {

template <class T>
class TypeBuilder;

class Canvas : public Component {
 public:
  static void describe(TypeBuilder<Canvas>& t);

  bool screenOverlay = true;
  int sortingOrder = 0;
};

}  // namespace platform
