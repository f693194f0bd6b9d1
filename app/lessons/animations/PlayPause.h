// PlayPause: a generic start button. A press spins the button and sets "Start"; the
// animation's end (EndReached, bound by the scene data) resets the spin and clears "Start".
// Main thread only.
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

class PlayPause : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<PlayPause>& t);

  platform::Ref<platform::Animator> PauseAnimator;
  platform::Ref<platform::Image> button;

  void StartAnimate();
  void EndReached();
};

}  // namespace app
