// fecondation: the fertilisation lesson, run in stop points. A press runs the controller
// (speed 1) with a pulsing button; each "pause" alert freezes it (speed 0), rests the button
// and moves its picture on to the next of five (`one` ... `five`, then `one` again).
// Main thread only.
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

class fecondation : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<fecondation>& t);

  platform::Ref<platform::Animator> PauseAnimator;
  platform::Ref<platform::Image> button;
  platform::Ref<platform::Sprite> one;
  platform::Ref<platform::Sprite> two;
  platform::Ref<platform::Sprite> three;
  platform::Ref<platform::Sprite> four;
  platform::Ref<platform::Sprite> five;

  void StartAnimate();
  void Alert(std::string message);

 private:
  void advanceSprite();
};

}  // namespace app
