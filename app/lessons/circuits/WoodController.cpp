/*
 * Passes the end of one animation on to an animator as a flag, doing nothing when no animator is
 * assigned.
 */
#include "app/lessons/circuits/WoodController.h"

#include "platform/core/registry/TypeBuilder.h"

namespace app {

void WoodController::describe(platform::TypeBuilder<WoodController>& t) {
  t.name("WoodController");
  t.field("animator", &WoodController::animator);
  t.operation("WoodFallingEnd", &WoodController::WoodFallingEnd);
}

void WoodController::WoodFallingEnd() {
  if (animator) animator->setBool("without_friction", true);
}

}  // namespace app
