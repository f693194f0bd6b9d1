/*
 * Turns presses into Animator parameters and the animation's alerts into button feedback, with
 * Started as the link: Alert sets and clears it, Animate refuses presses while it is true, and
 * update hands it to the spin each frame.
 */
#include "app/lessons/animations/Animate_eye.h"

#include "app/lessons/alerts/AlertMessages.h"
#include "app/lessons/alerts/ButtonFeedback.h"
#include "app/lessons/alerts/LessonParts.h"
#include "platform/core/Log.h"
#include "platform/core/registry/TypeBuilder.h"

namespace app {

void Animate_eye::describe(platform::TypeBuilder<Animate_eye>& t) {
  using platform::FieldAccess;
  t.name("Animate_eye");
  t.field("BetterFly_Animator", &Animate_eye::BetterFly_Animator);
  t.field("button", &Animate_eye::button);
  t.field("reverse", &Animate_eye::reverse, FieldAccess::Code);
  t.field("Started", &Animate_eye::Started, FieldAccess::Code);
  t.field("i", &Animate_eye::i, FieldAccess::Code);
  t.operation("Animate", &Animate_eye::Animate);
  t.operation("Alert", &Animate_eye::Alert);
}

void Animate_eye::Animate() {
  if (Started) return;
  // From a fresh component, press 1 gives reverse true, press 2 gives false, and press 3 reaches
  // kReturnPress, so it sets only "return" and zeroes the count. Press 4 then flips reverse to
  // true again and clears "return".
  ++i;
  if (i == kReturnPress) {
    if (BetterFly_Animator) BetterFly_Animator->setBool(params::kReturn, true);
    log().info("shoud be false now");
    i = 0;
    return;
  }
  reverse = !reverse;
  if (BetterFly_Animator) {
    BetterFly_Animator->setBool(params::kStart, reverse);
    BetterFly_Animator->setBool(params::kReturn, false);
  }
}

void Animate_eye::Alert(std::string message) {
  platform::SceneObject* b = lesson::objectOf(button);
  if (alerts::is(message, alerts::kStarted)) {
    // The flag changes even when no button is bound, because the press lock depends on it.
    Started = true;
    if (b != nullptr) feedback::pulse(*b);
  }
  if (alerts::is(message, alerts::kEnded)) {
    Started = false;
    if (b != nullptr) feedback::rest(*b);
  }
}

void Animate_eye::update() {
  if (platform::SceneObject* b = lesson::objectOf(button)) {
    feedback::frameSpin(*b, Started, kSpinPerSecond, lesson::frameSeconds(*this));
  }
}

}  // namespace app
