// CanvasGroup: one opacity (0..1) for an element and everything under it, and whether that
// subtree takes pointer input. A group that does not accept input lets the pointer pass
// through its whole subtree, and its buttons ignore clicks. Owned by its scene object.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Fadable.h"

namespace platform {

class SceneObject;
template <class T>
class TypeBuilder;

class CanvasGroup : public Component, public Fadable {
 public:
  static void describe(TypeBuilder<CanvasGroup>& t);

  bool acceptsInput = true;

  float alpha() const override { return alpha_; }
  // Clamped to 0..1; a value that is not a number is refused.
  void setAlpha(float alpha) override;

 private:
  float alpha_ = 1.0f;
};

// False when an active, enabled group on the object or any ancestor refuses input.
bool groupsAcceptInput(const SceneObject& object);

}  // namespace platform
