// HelpHand3D: a hint hand that pulses. From its start a scale tween of its own object goes
// towards 0.07 in every axis and back every 0.5 s, without end, ease in-out cubic, until the
// object goes away. Main thread only.
#pragma once

#include "platform/core/Component.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class HelpHand3D : public platform::Component {
 public:
  static constexpr float kPulseScale = 0.07f;
  static constexpr float kPulseSeconds = 0.5f;

  static void describe(platform::TypeBuilder<HelpHand3D>& t);

  void start() override;
};

}  // namespace app
