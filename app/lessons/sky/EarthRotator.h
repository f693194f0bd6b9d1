// EarthRotator: spins its scene object about its own vertical axis at `speed` degrees per
// second, the way the Earth turns seen from above the north pole. Main thread only.
#pragma once

#include "platform/core/Component.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class EarthRotator : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<EarthRotator>& t);

  float speed = 1.0f;  // degrees per second

  // Turns the object by -(speed * frameTime) degrees about its own y axis.
  void turn(float frameTime);
  void update() override;
};

}  // namespace app
