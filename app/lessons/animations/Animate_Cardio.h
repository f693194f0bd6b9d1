// Animate_Cardio: the heart lesson. The first press starts the heart's animation; each
// later press (once the run has ended) flips its direction through "Reverse". While a run
// is going the button shows its `playing` sprite and turns steadily. Main thread only.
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

class Animate_Cardio : public platform::Component {
 public:
  static constexpr float kSpinPerSecond = -30.0f;

  static void describe(platform::TypeBuilder<Animate_Cardio>& t);

  platform::Ref<platform::Animator> Cardio_Animator;
  platform::Ref<platform::Image> button;
  platform::Ref<platform::Sprite> normal;
  platform::Ref<platform::Sprite> playing;

  void Animate();
  void Alert(std::string message);
  void update() override;

 private:
  bool reverse = false;
  bool FirsTime = true;
  bool Started = false;
};

}  // namespace app
