/*
 * Pointer callbacks only record flags; lateUpdate turns them into a state and fades towards its
 * colour, while enabling and disabling apply theirs at once. These paths meet in applyTint, which
 * remembers the tinted graphic so that it can be set back to white when the target changes or the
 * control is destroyed.
 */
#include "platform/ui/Control.h"

#include "platform/core/SceneObject.h"
#include "platform/runtime/Engine.h"
#include "platform/ui/CanvasGroup.h"

namespace platform {

SelectionState Control::currentState() const {
  // Disabled outranks a held or hovering pointer, and attached() must pass before sceneObject() is
  // used.
  if (!interactable || !attached() || !groupsAcceptInput(sceneObject())) {
    return SelectionState::Disabled;
  }
  if (pointerDown_) return SelectionState::Pressed;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

Graphic* Control::tintTarget() const {
  if (targetGraphic) return targetGraphic.get();
  return tintsOwnGraphic() ? getComponent<Graphic>() : nullptr;
}

void Control::onPointerEnter(const PointerEvent&) {
  pointerInside_ = true;
}
void Control::onPointerExit(const PointerEvent&) {
  pointerInside_ = false;
}
void Control::onPointerDown(const PointerEvent&) {
  pointerDown_ = true;
}
void Control::onPointerUp(const PointerEvent&) {
  pointerDown_ = false;
}

void Control::onEnable() {
  applyTint(currentState(), 0.0f, true);
}

// As it stops taking part, it forgets the pointers (their exit and release will not reach it)
// and shows its normal colour at once.
void Control::onDisable() {
  pointerInside_ = false;
  pointerDown_ = false;
  applyTint(SelectionState::Normal, 0.0f, true);
}

void Control::lateUpdate() {
  applyTint(currentState(), engine().clock().deltaTime(), false);
}

void Control::onDestroy() {
  letGo();
}

void Control::applyTint(SelectionState state, float deltaSeconds, bool instant) {
  const bool tinting = transition == SelectableTransition::ColorTint;
  Graphic* target = tinting ? tintTarget() : nullptr;
  // The old graphic is released before the new one is recorded; otherwise it would keep its tint
  // after a change of target or a switch to None.
  if (tinted_.get() != target) {
    letGo();
    tinted_ = Ref<Graphic>(target);
  }
  if (!tinting) {
    fade_.reset();
    return;
  }
  // Steps even without a target, since tint() still reports the colour.
  fade_.step(colors, state, deltaSeconds, instant);
  if (target != nullptr) target->stateTint = fade_.tint();
}

void Control::letGo() {
  if (tinted_) tinted_->stateTint = kColorWhite;
  tinted_.reset();
}

}  // namespace platform
