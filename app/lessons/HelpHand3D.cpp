/*
 * Starts an endless scale pulse on its own scene object and keeps no state. Without an engine or a
 * tween library the object simply keeps its scale; nothing here stops the pulse.
 */
#include "app/lessons/HelpHand3D.h"

#include "platform/core/registry/TypeBuilder.h"
#include "platform/runtime/Engine.h"
#include "platform/tween/TweenLibrary.h"

namespace app {

void HelpHand3D::describe(platform::TypeBuilder<HelpHand3D>& t) {
  t.name("HelpHand3D");
}

void HelpHand3D::start() {
  platform::Engine* engine = platform::Engine::of(*this);
  auto* tweens = engine != nullptr ? engine->service<platform::TweenLibrary>() : nullptr;
  if (tweens == nullptr) return;
  tweens->scale(sceneObject(), platform::Vec3(kPulseScale), kPulseSeconds)
      .ease(platform::Ease::InOutCubic)
      .pingPong();
}

}  // namespace app
