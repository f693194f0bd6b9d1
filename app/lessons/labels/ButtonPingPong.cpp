/*
 * Starts an endless scale pulse on its own object and cancels it on a click; both steps are
 * skipped without a tween library.
 */
#include "app/lessons/labels/ButtonPingPong.h"

#include "platform/core/registry/TypeBuilder.h"
#include "platform/tween/TweenLibrary.h"

namespace app {

void ButtonPingPong::describe(platform::TypeBuilder<ButtonPingPong>& t) {
  t.name("ButtonPingPong");
  t.field("scale", &ButtonPingPong::scale);
  t.operation("onClick", &ButtonPingPong::onClick);
}

void ButtonPingPong::start() {
  auto* tweens = platform::TweenLibrary::of(*this);
  if (tweens == nullptr) return;
  // With scale left at (0, 0) the target is zero on every axis, so the object shrinks to nothing.
  tweens->scale(sceneObject(), platform::Vec3(scale.x, scale.y, 0.0f), kPulseSeconds)
      .ease(platform::Ease::InOutCubic)
      .pingPong();
}

void ButtonPingPong::onClick() {
  if (auto* tweens = platform::TweenLibrary::of(*this)) {
    tweens->cancel(sceneObject());
  }
}

}  // namespace app
