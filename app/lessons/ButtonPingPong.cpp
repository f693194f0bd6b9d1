/*
 * Pulses its own scene object from start() until a click. Both methods reach the engine's tween
 * library afresh and do nothing without an engine or a library; the click cancels the tweens by
 * object, so no tween handle is kept between them.
 */
#include "app/lessons/ButtonPingPong.h"

#include "platform/core/registry/TypeBuilder.h"
#include "platform/runtime/Engine.h"
#include "platform/tween/TweenLibrary.h"

namespace app {

void ButtonPingPong::describe(platform::TypeBuilder<ButtonPingPong>& t) {
  t.name("ButtonPingPong");
  t.field("scale", &ButtonPingPong::scale);
  t.operation("onClick", &ButtonPingPong::onClick);
}

void ButtonPingPong::start() {
  platform::Engine* engine = platform::Engine::of(*this);
  auto* tweens = engine != nullptr ? engine->service<platform::TweenLibrary>() : nullptr;
  if (tweens == nullptr) return;
  // Only x and y of `scale` are used; the depth shrinks to 0.
  tweens->scale(sceneObject(), platform::Vec3(scale.x, scale.y, 0.0f), kPulseSeconds)
      .ease(platform::Ease::InOutCubic)
      .pingPong();
}

void ButtonPingPong::onClick() {
  platform::Engine* engine = platform::Engine::of(*this);
  if (auto* tweens = engine != nullptr ? engine->service<platform::TweenLibrary>() : nullptr) {
    tweens->cancel(sceneObject());
  }
}

}  // namespace app
