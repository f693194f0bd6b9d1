/*
 * Switches an Animator on and off by its enabled state and keeps the button's spin tween in step
 * with it.
 */
#include "app/lessons/animations/batterfly.h"

#include "app/lessons/alerts/ButtonFeedback.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/tween/TweenLibrary.h"

namespace app {

void batterfly::describe(platform::TypeBuilder<batterfly>& t) {
  t.name("batterfly");
  t.field("AnimatorStat", &batterfly::AnimatorStat, platform::FieldAccess::Code);
  t.field("animator", &batterfly::animator);
  t.field("playButton", &batterfly::playButton);
  t.operation("Animate", &batterfly::Animate);
}

void batterfly::Animate() {
  // The flag flips before it is read, so the first press enables the Animator. It flips even when
  // no Animator or button is bound.
  AnimatorStat = !AnimatorStat;
  if (AnimatorStat) {
    if (playButton) feedback::spin(*playButton, feedback::kQuarterSpinDegrees);
    if (animator) animator->setEnabled(true);
    return;
  }
  if (animator) animator->setEnabled(false);
  // Unlike a spin reset, the button keeps the angle it has reached.
  if (!playButton) return;
  if (auto* tweens = platform::TweenLibrary::of(*this)) {
    // Only the tweens of the button object are cancelled.
    tweens->cancel(*playButton);
  }
}

}  // namespace app
