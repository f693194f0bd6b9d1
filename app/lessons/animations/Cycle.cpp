/*
 * Runs the water animation from a press and swaps the rain out and back in on the animation's
 * alerts. The particle systems are collected once in start, and Alert replays that list at the end
 * of each run. The started flag follows the alerts, not the press, and blocks new presses while it
 * is true.
 */
#include "app/lessons/animations/Cycle.h"

#include "app/lessons/alerts/AlertMessages.h"
#include "app/lessons/alerts/ButtonFeedback.h"
#include "app/lessons/alerts/LessonParts.h"
#include "platform/core/registry/TypeBuilder.h"

namespace app {

void Cycle::describe(platform::TypeBuilder<Cycle>& t) {
  using platform::FieldAccess;
  t.name("Cycle");
  t.field("Water_Animator", &Cycle::Water_Animator);
  t.field("button", &Cycle::button);
  t.field("Rain", &Cycle::Rain);
  t.field("pRain", &Cycle::pRain, FieldAccess::Code);
  t.field("started", &Cycle::started, FieldAccess::Code);
  t.operation("StartAnimate", &Cycle::StartAnimate);
  t.operation("Alert", &Cycle::Alert);
}

void Cycle::start() {
  // Emptied first so that a repeated start cannot list a system twice.
  pRain.clear();
  if (!Rain) return;
  // Only what is active now: systems switched off in the scene stay off after a run.
  for (platform::ParticleSystem* p : Rain->getComponentsInChildren<platform::ParticleSystem>()) {
    pRain.emplace_back(p);
  }
}

void Cycle::StartAnimate() {
  if (started) return;
  if (Water_Animator) {
    Water_Animator->setTrigger(params::kReset);
    Water_Animator->setBool(params::kStart, true);
  }
}

void Cycle::Alert(std::string message) {
  platform::SceneObject* b = lesson::objectOf(button);
  if (alerts::is(message, alerts::kStarted)) {
    started = true;
    if (b != nullptr) feedback::pulse(*b);
    if (Rain) Rain->setActive(false);
  }
  if (alerts::is(message, alerts::kEnded)) {
    started = false;
    if (b != nullptr) feedback::rest(*b);
    // The rain object is made active again before its systems are told to play.
    if (Rain) Rain->setActive(true);
    for (const auto& p : pRain) {
      if (p) p->play();
    }
  }
}

}  // namespace app
