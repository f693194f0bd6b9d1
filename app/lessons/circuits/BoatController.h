// BoatController and WoodController: the friction lesson. Two buttons play the boat's
// motion with and without friction through the boat's animation controller (bools
// "friction" and "without_friction"); the end of each motion re-enables the other button,
// and the end of the falling wood's animation lets the frictionless motion go on. Disabling
// the buttons while a motion plays is left to the scene's bindings. Main thread only.
#pragma once

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class BoatController : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<BoatController>& t);

  platform::Ref<platform::Animator> animator;  // code: the one on the boat's own object
  platform::Ref<platform::Button> without_friction;
  platform::Ref<platform::Button> with_friction;

  void withFriction();
  // Leaves "without_friction" alone: the falling wood sets it.
  void withoutFriction();
  void AnimationWithFrictionEnd();
  void AnimationWithoutFrictionEnd();

  void awake() override;
};

}  // namespace app
