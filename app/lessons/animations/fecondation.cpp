/*
 * Plays the animation in stages: StartAnimate resumes it, and a "pause" alert freezes it and steps
 * the button's sprite through a ring of five.
 */
#include "app/lessons/animations/fecondation.h"

#include <array>
#include <cstddef>

#include "app/lessons/alerts/AlertMessages.h"
#include "app/lessons/alerts/ButtonFeedback.h"
#include "app/lessons/alerts/LessonParts.h"
#include "platform/core/registry/TypeBuilder.h"

namespace app {

void fecondation::describe(platform::TypeBuilder<fecondation>& t) {
  t.name("fecondation");
  t.field("PauseAnimator", &fecondation::PauseAnimator);
  t.field("button", &fecondation::button);
  t.field("one", &fecondation::one);
  t.field("two", &fecondation::two);
  t.field("three", &fecondation::three);
  t.field("four", &fecondation::four);
  t.field("five", &fecondation::five);
  t.operation("StartAnimate", &fecondation::StartAnimate);
  t.operation("Alert", &fecondation::Alert);
}

void fecondation::StartAnimate() {
  // The speed is 0 after a "pause" alert, so each press has to put it back to 1.
  if (PauseAnimator) PauseAnimator->setSpeed(1.0f);
  if (platform::SceneObject* b = lesson::objectOf(button)) feedback::pulse(*b);
  if (PauseAnimator) PauseAnimator->setBool(params::kStart, true);
}

void fecondation::Alert(std::string message) {
  if (!alerts::is(message, alerts::kPause)) return;
  if (PauseAnimator) PauseAnimator->setSpeed(0.0f);
  if (!button) return;
  feedback::rest(button->sceneObject());
  advanceSprite();
}

// Needs button to be set, which Alert checks before calling.
void fecondation::advanceSprite() {
  const std::array<const platform::Ref<platform::Sprite>*, 5> order{&one, &two, &three, &four,
                                                                    &five};
  const platform::Ref<platform::Sprite>& shown = button->sprite;
  // An empty picture matches none of the five, even where one of them is left empty.
  if (!shown) return;
  for (std::size_t k = 0; k < order.size(); ++k) {
    if (shown == *order[k]) {
      // The remainder closes the ring: at k = 4, (4 + 1) % 5 gives 0, which is `one`. Since shown
      // refers to the button's own sprite, this assignment changes it too, and without the return
      // below the loop would go on to match the new sprite and advance again.
      button->sprite = *order[(k + 1) % order.size()];
      return;
    }
  }
}

}  // namespace app
