// QuatreSaisons: a plain stop and resume of the seasons animation. An animation event calls
// Stop, which freezes the controller; the resume button calls Resume, which runs it again and
// gives the button a quarter turn. The controller and button belong to the scene. Main
// thread only.
#pragma once

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class QuatreSaisons : public platform::Component {
 public:
  static constexpr float kResumeTurnDegrees = 90.0f;
  static constexpr float kResumeTurnSeconds = 2.5f;

  static void describe(platform::TypeBuilder<QuatreSaisons>& t);

  platform::Ref<platform::Animator> PauseAnimator;
  platform::Ref<platform::SceneObject> PauseBtn;  // the button that resumes

  void Stop();
  void Resume();
};

}  // namespace app
