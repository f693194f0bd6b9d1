// Button: raises onClick when clicked, as long as it is interactable, enabled and not inside
// a canvas group that refuses input. onClick holds the scene data's bindings and the
// handlers added at run time; both run on each click. Its colour transition (Control) tints
// `targetGraphic`, or the graphic on its own object when that is unset. Owned by its scene
// object.
#pragma once

#include "platform/core/SceneEvent.h"
#include "platform/ui/Control.h"
#include "platform/ui/PointerEvents.h"

namespace platform {

template <class T>
class TypeBuilder;

class Button : public Control, public PointerClickHandler {
 public:
  static void describe(TypeBuilder<Button>& t);

  SceneEvent<> onClick;

  // Whether a click would be honoured now.
  bool acceptsClick() const;
  // A click as the pointer gives one: ignored when acceptsClick() is false.
  void click();

  void onPointerClick(const PointerEvent& e) override;

 protected:
  bool tintsOwnGraphic() const override { return true; }
};

}  // namespace platform
