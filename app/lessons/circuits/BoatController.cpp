/*
 * Turns button presses into two animator flags and animation-end events into re-enabled buttons.
 * The animator is looked up once in awake and reused by both press handlers, while the end
 * handlers touch only the buttons.
 */
#include "app/lessons/circuits/BoatController.h"

#include "platform/core/registry/TypeBuilder.h"

namespace app {

void BoatController::describe(platform::TypeBuilder<BoatController>& t) {
  t.name("BoatController");
  t.field("animator", &BoatController::animator, platform::FieldAccess::Code);
  t.field("without_friction", &BoatController::without_friction);
  t.field("with_friction", &BoatController::with_friction);
  t.operation("withFriction", &BoatController::withFriction);
  t.operation("withoutFriction", &BoatController::withoutFriction);
  t.operation("AnimationWithFrictionEnd", &BoatController::AnimationWithFrictionEnd);
  t.operation("AnimationWithoutFrictionEnd", &BoatController::AnimationWithoutFrictionEnd);
}

void BoatController::awake() {
  animator = platform::Ref<platform::Animator>(getComponent<platform::Animator>());
}

// Both flags are written, so a "without_friction" left true by an earlier frictionless run is
// cleared before this motion plays.
void BoatController::withFriction() {
  if (!animator) return;
  animator->setBool("friction", true);
  animator->setBool("without_friction", false);
}

void BoatController::withoutFriction() {
  if (animator) animator->setBool("friction", false);
}

// The end of one motion unlocks the button of the other one.
void BoatController::AnimationWithFrictionEnd() {
  if (without_friction) without_friction->interactable = true;
}

void BoatController::AnimationWithoutFrictionEnd() {
  if (with_friction) with_friction->interactable = true;
}

}  // namespace app
