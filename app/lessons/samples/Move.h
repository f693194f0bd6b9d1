// Move: a sample that drifts its object along the x = y diagonal at `MoveSpeed` per axis
// while a sine velocity of amplitude 1 along (1, -1, 0), with phase rate `CurveSpeed`,
// swings it across the diagonal. Each frame's step leaves a green diagnostic line that
// stays for 100 s, so the path shows as a trail. Main thread only.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/math/Math.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class Move : public platform::Component {
 public:
  static constexpr float kTrailSeconds = 100.0f;

  static void describe(platform::TypeBuilder<Move>& t);

  float CurveSpeed = 5.0f;  // radians per second
  float MoveSpeed = 1.0f;   // units per second along x and along y
  float fTime = 0.0f;       // the wobble's phase
  platform::Vec3 vLastPos{0.0f};

  void start() override;
  void update() override;
  // One frame of `frameTime` seconds.
  void step(float frameTime);
};

}  // namespace app
