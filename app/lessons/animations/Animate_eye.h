// Animate_eye: the eye lesson. Presses outside a run go in threes: the first two flip
// "Start" (with "return" false), the third sets "return" and leaves "Start" alone, and the
// count begins again. While a run is going the button pulses and turns. Main thread only.
#pragma once

#include <cstdint>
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

class Animate_eye : public platform::Component {
 public:
  static constexpr float kSpinPerSecond = -60.0f;
  static constexpr std::int32_t kReturnPress = 3;

  static void describe(platform::TypeBuilder<Animate_eye>& t);

  platform::Ref<platform::Animator> BetterFly_Animator;
  platform::Ref<platform::Image> button;

  void Animate();
  void Alert(std::string message);
  void update() override;

 private:
  bool reverse = false;
  bool Started = false;
  std::int32_t i = 0;
};

}  // namespace app
