/*
 * Animates a lesson's button through two routes: tweens from the library of the button's engine,
 * and direct writes to its transform. No state is kept here, so callers say each time whether a
 * run is going.
 */
#include "app/lessons/alerts/ButtonFeedback.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/math/Math.h"
#include "platform/tween/TweenLibrary.h"

namespace app::feedback {

void pulse(platform::SceneObject& button, float peak) {
  platform::TweenLibrary* tweens = platform::TweenLibrary::of(button);
  if (tweens == nullptr) return;
  // The depth goes to 0, not to the peak: the buttons are flat.
  tweens->scale(button, platform::Vec3(peak, peak, 0.0f), kPulseSeconds)
      .ease(platform::Ease::InOutCubic)
      .pingPong();
}

void rest(platform::SceneObject& button, float scale) {
  // Cancelled before the scale is written, so that a running pulse cannot overwrite the rest scale
  // afterwards. The scale is set even without a tween library.
  if (platform::TweenLibrary* tweens = platform::TweenLibrary::of(button)) tweens->cancel(button);
  button.transform().setLocalScale(platform::Vec3(scale, scale, scale));
}

void spin(platform::SceneObject& button, float degrees) {
  platform::TweenLibrary* tweens = platform::TweenLibrary::of(button);
  if (tweens == nullptr) return;
  tweens->rotateAround(button, platform::kVec3Forward, degrees, kSpinSeconds).restart();
}

void spinReset(platform::SceneObject& button) {
  // World angles: the button comes to rest upright on screen whatever turn its parents have.
  button.transform().setEulerAngles(platform::kVec3Zero);
  if (platform::TweenLibrary* tweens = platform::TweenLibrary::of(button)) tweens->cancel(button);
}

void frameSpin(platform::SceneObject& button, bool started, float degreesPerSecond,
               float frameSeconds) {
  platform::Transform& t = button.transform();
  if (started) {
    // The step follows the frame time: -30 degrees per second over a 0.02 s frame turns the button
    // by -0.6 degrees.
    t.rotateBy(platform::kVec3Forward, degreesPerSecond * frameSeconds, platform::Space::Self);
  } else {
    // Runs on every frame without a start, so any other world rotation given to the button is
    // undone.
    t.setEulerAngles(platform::kVec3Zero);
  }
}

}  // namespace app::feedback
