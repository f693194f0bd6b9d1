#include "app/lessons/sky/saison.h"

#include "app/lessons/alerts/ButtonFeedback.h"
#include "platform/core/Transform.h"
#include "platform/core/registry/TypeBuilder.h"

namespace app {

using platform::FieldAccess;

void saison::describe(platform::TypeBuilder<saison>& t) {
  t.name("saison");
  t.field("PauseAnimator", &saison::PauseAnimator);
  t.field("button", &saison::button);
  t.field("PauseHere", &saison::PauseHere, FieldAccess::Code);
  t.field("started", &saison::started, FieldAccess::Code);
  t.field("num", &saison::num, FieldAccess::Code);
  t.operation("StartAnimate", &saison::StartAnimate);
  t.operation("Alert", &saison::Alert);
}

platform::SceneObject* saison::monthButton() const {
  // Fewer than four buttons in the scene data leaves the missing months without feedback.
  if (num < 0 || static_cast<std::size_t>(num) >= button.size()) return nullptr;
  const platform::Ref<platform::Image>& image = button[static_cast<std::size_t>(num)];
  return image ? &image->sceneObject() : nullptr;
}

void saison::StartAnimate(std::string text) {
  // An empty word names no month and no alert could ever end its trip.
  if (!started || text.empty()) return;
  PauseHere = std::move(text);
  if (PauseHere == kJune) num = 0;
  if (PauseHere == kSeptember) num = 1;
  if (PauseHere == kDecember) num = 2;
  if (PauseHere == kMarch) num = 3;
  if (PauseAnimator) {
    PauseAnimator->setSpeed(1.0f);
    PauseAnimator->setBool("Start", true);
  }
  if (platform::SceneObject* target = monthButton()) feedback::spin(*target);
  started = false;
}

void saison::Alert(std::string pause) {
  // An empty word is no month: before the first trip nothing can end one.
  if (PauseHere.empty() || pause != PauseHere) return;
  if (PauseAnimator) {
    PauseAnimator->setSpeed(0.0f);
    PauseAnimator->setBool("Start", false);
  }
  if (platform::SceneObject* target = monthButton()) feedback::spinReset(*target);
  started = true;
}

}  // namespace app
