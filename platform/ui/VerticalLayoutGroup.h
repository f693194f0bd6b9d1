// VerticalLayoutGroup: while enabled, stacks the active children that have a rectangle
// from the top of its own rectangle down, in child order, `spacing` pixels apart and
// `padding` pixels inside its edges, each centred across. Arranged once per frame in the
// late per-frame pass, so code that moves the children should disable the group first.
// With `fitHeight` the group first sets its rectangle's height to what the children need
// plus `bottomSpace` below the last one (a list in a scroll view then scrolls to its last
// item however many there are; with room below it, even the last item reaches the top).
// Owned by its scene object.
#pragma once

#include "platform/core/Component.h"

namespace platform {

template <class T>
class TypeBuilder;

class VerticalLayoutGroup : public Component {
 public:
  static void describe(TypeBuilder<VerticalLayoutGroup>& t);

  float spacing = 0.0f;
  float padding = 0.0f;
  bool fitHeight = false;
  float bottomSpace = 0.0f;

  void arrange();
  void lateUpdate() override { arrange(); }
};

}  // namespace platform
