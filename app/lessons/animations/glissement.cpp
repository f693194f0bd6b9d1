/*
 * Plays the animation in stages, with a press setting the speed to 1 and a "pause" alert setting
 * it back to 0.
 */
#include "app/lessons/animations/glissement.h"

#include "app/lessons/alerts/AlertMessages.h"
#include "app/lessons/alerts/ButtonFeedback.h"
#include "app/lessons/alerts/LessonParts.h"
#include "platform/core/registry/TypeBuilder.h"

namespace app {

void glissement::describe(platform::TypeBuilder<glissement>& t) {
  t.name("glissement");
  t.field("PauseAnimator", &glissement::PauseAnimator);
  t.field("button", &glissement::button);
  t.operation("StartAnimate", &glissement::StartAnimate);
  t.operation("Alert", &glissement::Alert);
}

void glissement::StartAnimate() {
  // Undoes the freeze left by the last "pause" alert. "Start" is set again on each press as well,
  // though nothing here clears it.
  if (PauseAnimator) PauseAnimator->setSpeed(1.0f);
  if (platform::SceneObject* b = lesson::objectOf(button)) feedback::pulse(*b);
  if (PauseAnimator) PauseAnimator->setBool(params::kStart, true);
}

void glissement::Alert(std::string message) {
  if (!alerts::is(message, alerts::kPause)) return;
  if (PauseAnimator) PauseAnimator->setSpeed(0.0f);
  if (platform::SceneObject* b = lesson::objectOf(button)) feedback::rest(*b);
}

}  // namespace app
