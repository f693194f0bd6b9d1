// DelayTransitions: raises `transitions` when it starts, and `DelayAniamtion` `DelayTime`
// seconds of game time after each DelayAnimation call. The waits belong to the component's
// object and end with it. Main thread only.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneEvent.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class DelayTransitions : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<DelayTransitions>& t);

  platform::SceneEvent<> transitions;
  float DelayTime = 1.0f;
  platform::SceneEvent<> DelayAniamtion;

  void DelayAnimation();
  // Waits `time` seconds, then raises DelayAniamtion.
  platform::Routine DelayTransition(float time);

  void start() override;
};

}  // namespace app
