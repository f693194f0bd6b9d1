// ZahraScript: the flower lesson. Each press toggles between running (speed 1, the button
// spins) and paused (speed 0, the spin reset); either way "Start" is set. Main thread only.
#pragma once

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class ZahraScript : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<ZahraScript>& t);

  platform::Ref<platform::Animator> PauseAnimator;
  platform::Ref<platform::Image> button;

  void StartAnimate();

 private:
  bool started = false;
};

}  // namespace app
