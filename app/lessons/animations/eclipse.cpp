/*
 * Plays the eclipse animation from one "pause" alert to the next, each press resuming it and each
 * alert stopping it and changing the button's sprite.
 */
#include "app/lessons/animations/eclipse.h"

#include "app/lessons/alerts/AlertMessages.h"
#include "app/lessons/alerts/ButtonFeedback.h"
#include "app/lessons/alerts/LessonParts.h"
#include "platform/core/registry/TypeBuilder.h"

namespace app {

void eclipse::describe(platform::TypeBuilder<eclipse>& t) {
  t.name("eclipse");
  t.field("PauseAnimator", &eclipse::PauseAnimator);
  t.field("button", &eclipse::button);
  t.field("lunaire", &eclipse::lunaire);
  t.field("Solaire", &eclipse::Solaire);
  t.operation("StartAnimate", &eclipse::StartAnimate);
  t.operation("Alert", &eclipse::Alert);
}

void eclipse::StartAnimate() {
  // Restores the speed that the last "pause" alert set to 0; setting "Start" alone would leave the
  // Animator at that speed.
  if (PauseAnimator) PauseAnimator->setSpeed(1.0f);
  if (platform::SceneObject* b = lesson::objectOf(button)) feedback::spin(*b);
  if (PauseAnimator) PauseAnimator->setBool(params::kStart, true);
}

void eclipse::Alert(std::string message) {
  if (!alerts::is(message, alerts::kPause)) return;
  if (PauseAnimator) PauseAnimator->setSpeed(0.0f);
  if (!button) return;
  feedback::spinReset(button->sceneObject());
  // Any sprite other than lunaire, an empty one included, becomes lunaire.
  button->sprite = button->sprite == lunaire ? Solaire : lunaire;
}

}  // namespace app
