// HelperHandDummy: a hint hand that beckons by moving to and fro. When it starts it runs the
// routine WaitForScreenRotation: unless the screen is already landscape-left it waits 1 s
// (once; the orientation is not looked at again), then moves its local x and/or y position
// by `offset` and back every 0.5 s, without end, ease in-out cubic (both flags: diagonally,
// two tweens at once). Disable pauses its tweens and destroys the hand. Main thread only.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class HelperHandDummy : public platform::Component {
 public:
  static constexpr float kRotationWaitSeconds = 1.0f;
  static constexpr float kTravelSeconds = 0.5f;

  static void describe(platform::TypeBuilder<HelperHandDummy>& t);

  float offset = 0.0f;  // travel in local units
  bool X = false;
  bool Y = false;

  void start() override;
  platform::Routine WaitForScreenRotation();
  void Disable();
};

}  // namespace app
