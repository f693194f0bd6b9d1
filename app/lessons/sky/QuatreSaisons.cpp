/*
 * Holds an animator still by setting its speed to zero and lets it run on by setting the speed to
 * one; the resume path also turns the button.
 */
#include "app/lessons/sky/QuatreSaisons.h"

#include "platform/core/registry/TypeBuilder.h"
#include "platform/tween/TweenLibrary.h"

namespace app {

void QuatreSaisons::describe(platform::TypeBuilder<QuatreSaisons>& t) {
  t.name("QuatreSaisons");
  t.field("PauseAnimator", &QuatreSaisons::PauseAnimator);
  t.field("PauseBtn", &QuatreSaisons::PauseBtn);
  t.operation("Stop", &QuatreSaisons::Stop);
  t.operation("Resume", &QuatreSaisons::Resume);
}

void QuatreSaisons::Stop() {
  if (PauseAnimator) PauseAnimator->setSpeed(0.0f);
}

void QuatreSaisons::Resume() {
  if (PauseAnimator) PauseAnimator->setSpeed(1.0f);
  // The animator already runs again here, so a missing button or tween library costs only the
  // turn.
  if (!PauseBtn) return;
  auto* tweens = platform::TweenLibrary::of(*this);
  if (tweens == nullptr) return;
  // Once, with the library's default ease.
  tweens->rotateAround(*PauseBtn, platform::kVec3Forward, kResumeTurnDegrees, kResumeTurnSeconds)
      .once();
}

}  // namespace app
