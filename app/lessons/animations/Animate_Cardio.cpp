/*
 * Drives the heart's controller from button presses and lets its alerts decide when presses count.
 * Animate changes the controller's parameters, Alert keeps `Started` and the sprite in step with
 * the run, and update() reads `Started` each frame to turn the button or set it upright.
 */
#include "app/lessons/animations/Animate_Cardio.h"

#include "app/lessons/alerts/AlertMessages.h"
#include "app/lessons/alerts/ButtonFeedback.h"
#include "app/lessons/alerts/LessonParts.h"
#include "platform/core/registry/TypeBuilder.h"

namespace app {

void Animate_Cardio::describe(platform::TypeBuilder<Animate_Cardio>& t) {
  using platform::FieldAccess;
  t.name("Animate_Cardio");
  t.field("Cardio_Animator", &Animate_Cardio::Cardio_Animator);
  t.field("button", &Animate_Cardio::button);
  t.field("normal", &Animate_Cardio::normal);
  t.field("playing", &Animate_Cardio::playing);
  t.field("reverse", &Animate_Cardio::reverse, FieldAccess::Code);
  t.field("FirsTime", &Animate_Cardio::FirsTime, FieldAccess::Code);
  t.field("Started", &Animate_Cardio::Started, FieldAccess::Code);
  t.operation("Animate", &Animate_Cardio::Animate);
  t.operation("Alert", &Animate_Cardio::Alert);
}

void Animate_Cardio::Animate() {
  if (Started) return;
  if (FirsTime) {
    if (Cardio_Animator) Cardio_Animator->setBool(params::kStart, true);
    FirsTime = false;
    // Leaves before the flip below, so `reverse` is still false after the first press. The second
    // accepted press then sends true and the third false.
    return;
  }
  reverse = !reverse;
  if (Cardio_Animator) Cardio_Animator->setBool(params::kReverse, reverse);
}

void Animate_Cardio::Alert(std::string message) {
  if (alerts::is(message, alerts::kStarted)) {
    if (button) button->sprite = playing;
    Started = true;
  }
  if (alerts::is(message, alerts::kEnded)) {
    if (button) button->sprite = normal;
    Started = false;
  }
}

void Animate_Cardio::update() {
  // A missing image gives null, so the spin is skipped while presses and alerts go on working.
  if (platform::SceneObject* b = lesson::objectOf(button)) {
    feedback::frameSpin(*b, Started, kSpinPerSecond, lesson::frameSeconds(*this));
  }
}

}  // namespace app
