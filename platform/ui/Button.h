// Button: raises onClick when clicked, as long as it is interactable, enabled and not inside
// a canvas group that refuses input. onClick holds the scene data's bindings and the
// handlers added at run time; both run on each click. Owned by its scene object.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/SceneEvent.h"
#include "platform/ui/PointerEvents.h"

namespace platform {

template <class T>
class TypeBuilder;

class Button : public Component, public PointerClickHandler {
 public:
  static void describe(TypeBuilder<Button>& t);

  bool interactable = true;
  SceneEvent<> onClick;

  // Whether a click would be honoured now.
  bool acceptsClick() const;
  // A click as the pointer gives one: ignored when acceptsClick() is false.
  void click();

  void onPointerClick(const PointerEvent& e) override;
};

}  // namespace platform
