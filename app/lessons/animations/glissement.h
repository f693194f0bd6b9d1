// glissement: the landslide lesson, run in stop points. A press runs the controller
// (speed 1) with a pulsing button; each "pause" alert freezes it (speed 0) and rests the
// button. Main thread only.
#pragma once

#include <string>

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class glissement : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<glissement>& t);

  platform::Ref<platform::Animator> PauseAnimator;
  platform::Ref<platform::Image> button;

  void StartAnimate();
  void Alert(std::string message);
};

}  // namespace app
