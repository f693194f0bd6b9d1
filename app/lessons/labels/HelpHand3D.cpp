/*
 * Starts a single ping-pong scale tween on its own object when the component starts, and leaves
 * the hand still when no tween library is found.
 */
#include "app/lessons/labels/HelpHand3D.h"

#include "platform/core/registry/TypeBuilder.h"
#include "platform/tween/TweenLibrary.h"

namespace app {

void HelpHand3D::describe(platform::TypeBuilder<HelpHand3D>& t) {
  t.name("HelpHand3D");
}

void HelpHand3D::start() {
  auto* tweens = platform::TweenLibrary::of(*this);
  if (tweens == nullptr) return;
  tweens->scale(sceneObject(), platform::Vec3(kPulseScale), kPulseSeconds)
      .ease(platform::Ease::InOutCubic)
      .pingPong();
}

}  // namespace app
