#include "platform/ui/Button.h"

#include "platform/core/SceneObject.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/ui/CanvasGroup.h"

namespace platform {

void Button::describe(TypeBuilder<Button>& t) {
  t.name("Button");
  t.field("interactable", &Button::interactable);
  t.field("onClick", &Button::onClick);
  t.operation("Click", &Button::click);
}

bool Button::acceptsClick() const {
  return interactable && isActiveAndEnabled() && groupsAcceptInput(sceneObject());
}

void Button::click() {
  if (acceptsClick()) onClick.invoke();
}

void Button::onPointerClick(const PointerEvent&) {
  click();
}

}  // namespace platform
