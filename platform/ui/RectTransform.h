// RectTransform: the rectangle of an interface element, kept beside its object's Transform:
// a size in pixels and a pivot (0..1 in each axis, the point of the rectangle that sits at
// the object's position). The anchored position is the object's local x and y: anchors sit
// at the parent's pivot. On a screen-overlay canvas world positions are pixels from the
// bottom-left of the screen, so the world corners are screen corners. Owned by its scene
// object; main thread only.
#pragma once

#include <array>

#include "platform/core/Component.h"
#include "platform/core/math/Math.h"
#include "platform/core/math/Rect.h"

namespace platform {

template <class T>
class TypeBuilder;

class RectTransform : public Component {
 public:
  static void describe(TypeBuilder<RectTransform>& t);

  Vec2 size{100.0f, 100.0f};
  Vec2 pivot{0.5f, 0.5f};

  Vec2 anchoredPosition() const;
  void setAnchoredPosition(Vec2 position);

  // The rectangle in the object's own space (the pivot at the origin).
  Rect localRect() const;
  // Bottom-left, top-left, top-right, bottom-right: clockwise from the bottom-left.
  std::array<Vec3, 4> worldCorners() const;
  // The screen point lies inside or on the edge of the rectangle as the world corners
  // place it; a rectangle squashed to no area contains nothing.
  bool contains(Vec2 screenPoint) const;
};

}  // namespace platform
