// ButtonPingPong: a button that pulses until it is pressed. From its start a scale tween of
// its own object goes towards (scale.x, scale.y, 0) and back every 0.5 s, without end,
// ease in-out cubic; onClick cancels every tween on the object, freezing the scale where
// the pulse had brought it. Main thread only.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/math/Math.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class ButtonPingPong : public platform::Component {
 public:
  static constexpr float kPulseSeconds = 0.5f;

  static void describe(platform::TypeBuilder<ButtonPingPong>& t);

  platform::Vec2 scale{0.0f};  // the pulse target (x, y)

  void start() override;
  void onClick();
};

}  // namespace app
