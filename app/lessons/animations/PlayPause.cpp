/*
 * Ties a button's spin to the "Start" parameter of one Animator, with StartAnimate and EndReached
 * as exact opposites and no state kept here.
 */
#include "app/lessons/animations/PlayPause.h"

#include "app/lessons/alerts/AlertMessages.h"
#include "app/lessons/alerts/ButtonFeedback.h"
#include "app/lessons/alerts/LessonParts.h"
#include "platform/core/registry/TypeBuilder.h"

namespace app {

void PlayPause::describe(platform::TypeBuilder<PlayPause>& t) {
  t.name("PlayPause");
  t.field("PauseAnimator", &PlayPause::PauseAnimator);
  t.field("button", &PlayPause::button);
  t.operation("StartAnimate", &PlayPause::StartAnimate);
  t.operation("EndReached", &PlayPause::EndReached);
}

// There is no lock: a press during a run spins the button and sets "Start" again. Button and
// Animator are each optional.
void PlayPause::StartAnimate() {
  if (platform::SceneObject* b = lesson::objectOf(button)) feedback::spin(*b);
  if (PauseAnimator) PauseAnimator->setBool(params::kStart, true);
}

void PlayPause::EndReached() {
  if (platform::SceneObject* b = lesson::objectOf(button)) feedback::spinReset(*b);
  if (PauseAnimator) PauseAnimator->setBool(params::kStart, false);
}

}  // namespace app
