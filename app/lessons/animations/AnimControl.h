// AnimControl: lets a slider scrub the animation of its own scene object: every value the
// slider takes is written to the controller's float "time". It finds the controller and
// starts listening when it starts. Main thread only.
#pragma once

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Slider.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class AnimControl : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<AnimControl>& t);

  platform::Ref<platform::Slider> slider;

  void start() override;

 private:
  void onValueChanged(float value);

  platform::Ref<platform::Animator> animator;
};

}  // namespace app
