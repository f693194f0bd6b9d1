/*
 * Makes one button a run and pause switch by changing the Animator's speed, using no alerts, so
 * only presses change started.
 */
#include "app/lessons/animations/ZahraScript.h"

#include "app/lessons/alerts/AlertMessages.h"
#include "app/lessons/alerts/ButtonFeedback.h"
#include "app/lessons/alerts/LessonParts.h"
#include "platform/core/registry/TypeBuilder.h"

namespace app {

void ZahraScript::describe(platform::TypeBuilder<ZahraScript>& t) {
  t.name("ZahraScript");
  t.field("PauseAnimator", &ZahraScript::PauseAnimator);
  t.field("button", &ZahraScript::button);
  t.field("started", &ZahraScript::started, platform::FieldAccess::Code);
  t.operation("StartAnimate", &ZahraScript::StartAnimate);
}

void ZahraScript::StartAnimate() {
  // The first press makes started true and runs at speed 1; the second makes it false and sets
  // speed 0.
  started = !started;
  platform::SceneObject* b = lesson::objectOf(button);
  if (started) {
    if (b != nullptr) feedback::spin(*b);
    if (PauseAnimator) PauseAnimator->setSpeed(1.0f);
  } else {
    if (b != nullptr) feedback::spinReset(*b);
    if (PauseAnimator) PauseAnimator->setSpeed(0.0f);
  }
  // Set on both branches, as pausing works through the speed and leaves "Start" alone.
  if (PauseAnimator) PauseAnimator->setBool(params::kStart, true);
}

}  // namespace app
