// batterfly: the second butterfly lesson. Each press toggles the animation controller on
// and off; while it is on the play button turns a quarter turn every 2.5 s, and when it is
// switched off the button stops where it is. Main thread only.
#pragma once

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class batterfly : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<batterfly>& t);

  platform::Ref<platform::Animator> animator;
  platform::Ref<platform::SceneObject> playButton;

  void Animate();

 private:
  bool AnimatorStat = false;
};

}  // namespace app
