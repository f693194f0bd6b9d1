/*
 * Registers the button's fields and click operation, and funnels pointer clicks and direct calls
 * through one check before onClick is raised.
 */
#include "platform/ui/Button.h"

#include "platform/core/SceneObject.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/ui/CanvasGroup.h"

namespace platform {

void Button::describe(TypeBuilder<Button>& t) {
  t.name("Button");
  // Inherited members have a base-class pointer type, so the casts restate them as Button members;
  // onClick is declared here and needs none.
  t.field("interactable", static_cast<bool Button::*>(&Button::interactable));
  t.field("onClick", &Button::onClick);
  t.field("transition", static_cast<SelectableTransition Button::*>(&Button::transition));
  t.field("targetGraphic", static_cast<Ref<Graphic> Button::*>(&Button::targetGraphic));
  t.field("colors", static_cast<ColorBlock Button::*>(&Button::colors));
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
