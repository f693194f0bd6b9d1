// Cycle: the water-cycle lesson. A press outside a run resets the animation and starts it;
// while it runs the rain is hidden and the button pulses; when it ends the rain comes back
// and the rain's particle systems (those active when the component started) play again.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/ui/Image.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class Cycle : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<Cycle>& t);

  platform::Ref<platform::Animator> Water_Animator;
  platform::Ref<platform::Image> button;
  platform::Ref<platform::SceneObject> Rain;

  void StartAnimate();
  void Alert(std::string message);
  void start() override;

 private:
  std::vector<platform::Ref<platform::ParticleSystem>> pRain;
  bool started = false;
};

}  // namespace app
