// eclipse: the eclipse lesson, run in stop points. A press runs the controller (speed 1)
// with a spinning button; each "pause" alert freezes it (speed 0), resets the spin and
// swaps the button's picture between the lunar and the solar eclipse. Main thread only.
#pragma once

#include <string>

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class eclipse : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<eclipse>& t);

  platform::Ref<platform::Animator> PauseAnimator;
  platform::Ref<platform::Image> button;
  platform::Ref<platform::Sprite> lunaire;
  platform::Ref<platform::Sprite> Solaire;

  void StartAnimate();
  void Alert(std::string message);
};

}  // namespace app
