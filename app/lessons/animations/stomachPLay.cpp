/*
 * Passes presses straight to the Animator and uses the animation's alerts only to pulse and rest
 * the button.
 */
#include "app/lessons/animations/stomachPLay.h"

#include "app/lessons/alerts/AlertMessages.h"
#include "app/lessons/alerts/ButtonFeedback.h"
#include "app/lessons/alerts/LessonParts.h"
#include "platform/core/registry/TypeBuilder.h"

namespace app {

void stomachPLay::describe(platform::TypeBuilder<stomachPLay>& t) {
  t.name("stomachPLay");
  t.field("Stomach_Animator", &stomachPLay::Stomach_Animator);
  t.field("button", &stomachPLay::button);
  t.operation("StartAnimate", &stomachPLay::StartAnimate);
  t.operation("Alert", &stomachPLay::Alert);
}

void stomachPLay::StartAnimate() {
  if (Stomach_Animator) Stomach_Animator->setBool(params::kStart, true);
}

void stomachPLay::Alert(std::string message) {
  platform::SceneObject* b = lesson::objectOf(button);
  // Leaving early loses nothing, because no run state is kept and both alerts affect only the
  // button. StartAnimate does not depend on the button either.
  if (b == nullptr) return;
  if (alerts::is(message, alerts::kStarted)) feedback::pulse(*b);
  if (alerts::is(message, alerts::kEnded)) feedback::rest(*b);
}

}  // namespace app
