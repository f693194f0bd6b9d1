// stomachPLay: the stomach lesson. Every press sets "Start", with no lock; the button
// pulses from "Started" to "Ended". Main thread only.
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

class stomachPLay : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<stomachPLay>& t);

  platform::Ref<platform::Animator> Stomach_Animator;
  platform::Ref<platform::Image> button;

  void StartAnimate();
  void Alert(std::string message);
};

}  // namespace app
