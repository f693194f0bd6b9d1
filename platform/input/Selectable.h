// Selectable: an object the touch selection can hold. While selected it follows the
// pointer that selected it: each frame its world position moves by that pointer's movement
// times `unitsPerPixel`, along the right and up axes of `view` (the viewing camera's
// transform) or, without a view, along the world x and y axes. Lifting the finger (or
// releasing the left mouse button, for the mouse pointer) deselects it. Picking an object
// under a finger is the caller's business (a ray cast); select() starts the hold.
// Disabling the component drops the hold without raising onDeselected.
// Owned by its scene object; main thread only.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/Transform.h"

namespace platform {

template <class T>
class TypeBuilder;

class Selectable : public Component {
 public:
  static void describe(TypeBuilder<Selectable>& t);

  Ref<Transform> view;          // whose screen plane the object moves in; empty: world x/y
  float unitsPerPixel = 0.01f;  // world units moved per pixel of pointer movement
  SceneEvent<> onSelected;
  SceneEvent<> onDeselected;

  // Holds the object with that pointer (a finger id, or kMousePointerId).
  void select(int pointerId);
  // Holds it with the primary pointer: the first finger down, else the mouse.
  void select();
  void deselect();
  bool isSelected() const { return selected_; }
  int pointerId() const { return pointerId_; }

  void update() override;
  void onDisable() override;

 private:
  bool selected_ = false;
  int pointerId_ = 0;
};

}  // namespace platform
